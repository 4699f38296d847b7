// Text batcher: declarations shared by the glyph, frame and anchor-line programs (fading,
// automatic depth offset, the per-text data textures).

/* OvDefine FADE_MODE OvMetaData { default=0.0; range_min=0; range_max=2; step=1; } */
#ifndef FADE_MODE
#define FADE_MODE 0
#endif
/* OvDefine AUTO_OFFSET OvMetaData { default=1.0; range_min=0; range_max=1; step=1; } */
#ifndef AUTO_OFFSET
#define AUTO_OFFSET 1
#endif
/* OvDefine PROJECTION_PERSPECTIVE OvMetaData { tracked_state=ProjectionPerspective; } */
#ifndef PROJECTION_PERSPECTIVE
#define PROJECTION_PERSPECTIVE 1
#endif

uniform vec2 uOvNearFar;
/* OvMetaData { tracked_state=NearFarPlane; } */

#if USE_VTF
// One row per text: its anchor, its declutter offset and fade times, its five colours.
uniform sampler2D uPositionTexture;
uniform sampler2D uDeclutterTexture;
uniform sampler2D uColorTexture;
#define FONT_COLOR_INDEX 0
#define FONT_OUTLINED_COLOR_INDEX 1
#define BACKGROUND_COLOR_INDEX 2
#define BORDER_COLOR_INDEX 3
#define ANCHOR_COLOR_INDEX 4
#endif

#ifdef OV_FRAGMENT_PROGRAM
// Fades a label in after its apparition and out after it was last seen, through an ordered
// dither pattern.
void ditheringDiscard(float time, float apparitionTime, float lastSeenTime, float duration)
{
  float fadeIn = 1.0 - smoothstep(0.0, duration, time - apparitionTime);
  float fadeOut = smoothstep(0.0, duration, time - lastSeenTime);
  float dither = clamp(texture2D(uOvBayerMap, gl_FragCoord.xy / vec2(16.0, 16.0)).r, 0.05, 0.95);
  if (max(fadeIn, fadeOut) >= dither)
    discard;
}

// Draws only the labels seen within a tenth of a second of the scene time.
void visibleDiscard(float time, float lastSeenTime)
{
  if (abs(time - lastSeenTime) > 0.1)
    discard;
}
#endif
