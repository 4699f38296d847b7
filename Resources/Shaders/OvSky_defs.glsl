// Daylight sky of the sky passes: declarations of both stages. The Perez coefficients,
// zenith values and normalisers come per channel (x, y, Y in the vector's x, y, z) from the
// sky pass group, by name.

#ifdef GL_ES
precision highp float;
#endif

uniform vec3 uPerezCoeffA;
/* OvMetaData { } */
uniform vec3 uPerezCoeffB;
/* OvMetaData { } */
uniform vec3 uPerezCoeffC;
/* OvMetaData { } */
uniform vec3 uPerezCoeffD;
/* OvMetaData { } */
uniform vec3 uPerezCoeffE;
/* OvMetaData { } */
// cos theta_s, sin theta_s, phi_s of the sun.
uniform vec3 uSunAngles;
/* OvMetaData { } */
uniform vec3 uZenith;
/* OvMetaData { } */
uniform vec3 uPerezF1;
/* OvMetaData { } */
uniform float uBlending;
/* OvMetaData { } */
// The unit sun direction, y up.
uniform vec3 uSunDir;
/* OvMetaData { } */

#ifdef CLOUD_MAP
uniform samplerCube uCloudMap;
/* OvMetaData { } */
#endif

varying vec4 vSkyColor;
varying vec3 vDir;

// The vertex attributes: grid position, unit view direction, and cos theta, sin theta and phi
// of that direction as the texture coordinate.
#ifdef OV_VERTEX_PROGRAM
attribute vec3 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec3 aNormal;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Normal; } */
attribute vec3 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
#endif
