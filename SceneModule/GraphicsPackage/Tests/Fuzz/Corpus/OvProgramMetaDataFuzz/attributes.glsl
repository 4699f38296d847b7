attribute vec3 aNormal;
/*OvMetaData{tracked_state=AttributeSemantic;tracked_state_value=Normal;}*/
in vec2 aUV;
/*OvMetaData{}*/
