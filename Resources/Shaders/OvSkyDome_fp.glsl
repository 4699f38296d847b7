// Sky dome, fragment stage: the cube map along the texture coordinate, at the material's
// opacity.

#ifdef GL_ES
precision highp float;
#endif

uniform float uOvMatOpacity;
/* OvMetaData { tracked_state=MaterialOpacity; } */
uniform samplerCube uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap0; } */

varying vec3 vDiffuse0TexCoord;

void main()
{
  gl_FragColor = vec4(textureCube(uOvDiffuseMap0, vDiffuse0TexCoord).rgb, uOvMatOpacity);
}
