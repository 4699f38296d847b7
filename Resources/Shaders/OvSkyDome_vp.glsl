// Sky dome, vertex stage: a mesh carrying cube-map directions as texture coordinates.

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */

attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec3 aDiffuseMap0TexCoord;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */

varying vec3 vDiffuse0TexCoord;

void main()
{
  vec4 eye = uOvModelViewMatrix * aPosition;
  gl_Position = uOvProjectionMatrix * eye;
  vDiffuse0TexCoord = aDiffuseMap0TexCoord;
}
