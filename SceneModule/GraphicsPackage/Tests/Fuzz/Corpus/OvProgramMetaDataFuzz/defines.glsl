/*OvDefine NB_BONES
OvMetaData{default=0;}*/
/*OvDefine FADE OvMetaData{tracked_state=LODFadeMode;}*/
/*OvDefine NB_BONES OvMetaData{default=4;}*/
