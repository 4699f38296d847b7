// Soft-particle compose: the particle pass's image blended over the camera's image by its
// alpha, scaled by uOpacityFactor; the result is opaque.

uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform sampler2D uOvOpaqueMap;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform sampler2D uOvParticleMap;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=ParticlePass; } */
uniform float uOpacityFactor;
/* OvMetaData { default=1.0; range_min=0.0; step=0.1; } */

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec2 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
#endif

varying vec2 vTexCoord0;
