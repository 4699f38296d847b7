uniform mat4 uOvModelViewMatrix;
/*OvMetaData{tracked_state=ModelViewMatrix;}*/
uniform float uA; /* OvMetaData { default = 0.25 ; step=0.005; } */
