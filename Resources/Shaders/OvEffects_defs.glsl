// Screen effects: declarations of the common vertex program that draws the screen-aligned
// rectangle.

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform mat3 uOvNormalMatrix;
/* OvMetaData { tracked_state=NormalMatrix; } */
uniform float uOvTime;
/* OvMetaData { tracked_state=SceneTime; } */
uniform int uOvNear;
/* OvMetaData { tracked_state=NearPlane; } */
uniform int uOvFar;
/* OvMetaData { tracked_state=FarPlane; } */

varying vec2 vTexCoord0;
varying vec3 vNormal;

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec2 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
attribute vec3 aNormal;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Normal; } */
#endif
