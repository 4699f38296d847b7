#pragma once

#include "OvSceneExport.h"

#include <string>

// Every OpenGL extension the graphics library may use, as (flag, extension name), in the
// order of the record. The flags are named after the extensions without their "GL_" prefix
// (OpenGL headers define those names as macros); a flag is set only when its whole name is in
// the driver's list. `unused` has no name and stays false; `textureRectangle` also takes
// GL_EXT_texture_rectangle.
#define OV_GL_EXTENSION_LIST(X)                                                                                        \
  X(ARB_texture_float, "GL_ARB_texture_float")                                                                         \
  X(ARB_draw_instanced, "GL_ARB_draw_instanced")                                                                       \
  X(ARB_instanced_arrays, "GL_ARB_instanced_arrays")                                                                   \
  X(ARB_imaging, "GL_ARB_imaging")                                                                                     \
  X(ARB_matrix_palette, "GL_ARB_matrix_palette")                                                                       \
  X(ARB_multisample, "GL_ARB_multisample")                                                                             \
  X(ARB_multitexture, "GL_ARB_multitexture")                                                                           \
  X(ARB_point_parameters, "GL_ARB_point_parameters")                                                                   \
  X(ARB_point_sprite, "GL_ARB_point_sprite")                                                                           \
  X(ARB_texture_compression, "GL_ARB_texture_compression")                                                             \
  X(ARB_texture_env_add, "GL_ARB_texture_env_add")                                                                     \
  X(ARB_texture_env_dot3, "GL_ARB_texture_env_dot3")                                                                   \
  X(ARB_texture_env_combine, "GL_ARB_texture_env_combine")                                                             \
  X(ARB_texture_env_crossbar, "GL_ARB_texture_env_crossbar")                                                           \
  X(ARB_texture_border_clamp, "GL_ARB_texture_border_clamp")                                                           \
  X(ARB_texture_cube_map, "GL_ARB_texture_cube_map")                                                                   \
  X(ARB_transpose_matrix, "GL_ARB_transpose_matrix")                                                                   \
  X(ARB_vertex_blend, "GL_ARB_vertex_blend")                                                                           \
  X(ARB_texture_mirrored_repeat, "GL_ARB_texture_mirrored_repeat")                                                     \
  X(ARB_depth_texture, "GL_ARB_depth_texture")                                                                         \
  X(ARB_shadow_ambient, "GL_ARB_shadow_ambient")                                                                       \
  X(ARB_shadow, "GL_ARB_shadow")                                                                                       \
  X(ARB_window_pos, "GL_ARB_window_pos")                                                                               \
  X(ARB_texture_non_power_of_two, "GL_ARB_texture_non_power_of_two")                                                   \
  X(ARB_vertex_program, "GL_ARB_vertex_program")                                                                       \
  X(ARB_fragment_program, "GL_ARB_fragment_program")                                                                   \
  X(ARB_vertex_buffer_object, "GL_ARB_vertex_buffer_object")                                                           \
  X(ARB_occlusion_query, "GL_ARB_occlusion_query")                                                                     \
  X(ARB_shader_objects, "GL_ARB_shader_objects")                                                                       \
  X(ARB_vertex_shader, "GL_ARB_vertex_shader")                                                                         \
  X(ARB_fragment_shader, "GL_ARB_fragment_shader")                                                                     \
  X(ARB_geometry_shader, "GL_ARB_geometry_shader4")                                                                    \
  X(ARB_pixel_buffer_object, "GL_ARB_pixel_buffer_object")                                                             \
  X(ARB_framebuffer_object, "GL_ARB_framebuffer_object")                                                               \
  X(EXT_abgr, "GL_EXT_abgr")                                                                                           \
  X(EXT_compiled_vertex_array, "GL_EXT_compiled_vertex_array")                                                         \
  X(EXT_fog_coord, "GL_EXT_fog_coord")                                                                                 \
  X(EXT_multi_draw_arrays, "GL_EXT_multi_draw_arrays")                                                                 \
  X(unused, nullptr)                                                                                                   \
  X(EXT_point_parameters, "GL_EXT_point_parameters")                                                                   \
  X(EXT_secondary_color, "GL_EXT_secondary_color")                                                                     \
  X(EXT_stencil_wrap, "GL_EXT_stencil_wrap")                                                                           \
  X(EXT_texture_compression_s3tc, "GL_EXT_texture_compression_s3tc")                                                   \
  X(EXT_texture_filter_anisotropic, "GL_EXT_texture_filter_anisotropic")                                               \
  X(EXT_texture_lod_bias, "GL_EXT_texture_lod_bias")                                                                   \
  X(EXT_vertex_shader, "GL_EXT_vertex_shader")                                                                         \
  X(EXT_vertex_weighting, "GL_EXT_vertex_weighting")                                                                   \
  X(EXT_draw_range_elements, "GL_EXT_draw_range_elements")                                                             \
  X(EXT_shadow_funcs, "GL_EXT_shadow_funcs")                                                                           \
  X(EXT_blend_minmax, "GL_EXT_blend_minmax")                                                                           \
  X(EXT_blend_color, "GL_EXT_blend_color")                                                                             \
  X(EXT_blend_equation_separate, "GL_EXT_blend_equation_separate")                                                     \
  X(EXT_blend_func_separate, "GL_EXT_blend_func_separate")                                                             \
  X(EXT_pixel_buffer_object, "GL_EXT_pixel_buffer_object")                                                             \
  X(EXT_framebuffer_object, "GL_EXT_framebuffer_object")                                                               \
  X(ATI_element_array, "GL_ATI_element_array")                                                                         \
  X(ATI_envmap_bumpmap, "GL_ATI_envmap_bumpmap")                                                                       \
  X(ATI_fragment_shader, "GL_ATI_fragment_shader")                                                                     \
  X(ATI_pn_triangles, "GL_ATI_pn_triangles")                                                                           \
  X(ATI_texture_mirror_once, "GL_ATI_texture_mirror_once")                                                             \
  X(ATI_vertex_array_object, "GL_ATI_vertex_array_object")                                                             \
  X(ATI_vertex_streams, "GL_ATI_vertex_streams")                                                                       \
  X(ATI_vertex_attrib_array_object, "GL_ATI_vertex_attrib_array_object")                                               \
  X(ATIX_point_sprites, "GL_ATIX_point_sprites")                                                                       \
  X(ATIX_texture_env_route, "GL_ATIX_texture_env_route")                                                               \
  X(HP_occlusion_test, "GL_HP_occlusion_test")                                                                         \
  X(NV_blend_square, "GL_NV_blend_square")                                                                             \
  X(NV_copy_depth_to_color, "GL_NV_copy_depth_to_color")                                                               \
  X(NV_depth_clamp, "GL_NV_depth_clamp")                                                                               \
  X(NV_evaluators, "GL_NV_evaluators")                                                                                 \
  X(NV_fence, "GL_NV_fence")                                                                                           \
  X(NV_fog_distance, "GL_NV_fog_distance")                                                                             \
  X(NV_light_max_exponent, "GL_NV_light_max_exponent")                                                                 \
  X(NV_occlusion_query, "GL_NV_occlusion_query")                                                                       \
  X(NV_packed_depth_stencil, "GL_NV_packed_depth_stencil")                                                             \
  X(NV_register_combiners, "GL_NV_register_combiners")                                                                 \
  X(NV_register_combiners2, "GL_NV_register_combiners2")                                                               \
  X(NV_texgen_reflection, "GL_NV_texgen_reflection")                                                                   \
  X(NV_texture_env_combine4, "GL_NV_texture_env_combine4")                                                             \
  X(textureRectangle, "GL_NV_texture_rectangle")                                                                       \
  X(NV_texture_shader, "GL_NV_texture_shader")                                                                         \
  X(NV_texture_shader2, "GL_NV_texture_shader2")                                                                       \
  X(NV_texture_shader3, "GL_NV_texture_shader3")                                                                       \
  X(NV_vertex_array_range, "GL_NV_vertex_array_range")                                                                 \
  X(NV_vertex_array_range2, "GL_NV_vertex_array_range2")                                                               \
  X(NV_vertex_program, "GL_NV_vertex_program")                                                                         \
  X(NV_vertex_program1_1, "GL_NV_vertex_program1_1")                                                                   \
  X(SGIS_generate_mipmap, "GL_SGIS_generate_mipmap")                                                                   \
  X(SGIX_shadow, "GL_SGIX_shadow")                                                                                     \
  X(SGIX_depth_texture, "GL_SGIX_depth_texture")

namespace OvGraphics::OpenGL {

// What the window system offers besides OpenGL (GLX or EGL), ten flags filled by the platform
// layer; a flag without an equivalent on this platform stays false.
struct OvWindowSystemSupportedExtensions
{
  bool extensionsStringLoaded = false;        // 0: the window system's extension string could be read
  bool bufferRegion = false;                  // 1: saved and restored buffer regions (no equivalent)
  bool contextExtensionsStringLoaded = false; // 2: a per-context extension string (no equivalent)
  bool pbuffer = false;                       // 3: off-screen P-buffers
  bool pixelFormat = false;                   // 4: framebuffer configurations can be chosen by attributes
  bool renderTexture = false;                 // 5: P-buffers bound as textures (no equivalent)
  bool swapControl = false;                   // 6: the swap interval can be set
  bool makeCurrentRead = false;               // 7: separate draw and read surfaces
  bool multisample = false;                   // 8: multisampled configurations
  bool floatBuffer = false;                   // 9: configurations with float components
};

// 107 one-byte flags (true when supported): the window-system flags, then one per extension
// of the list, then the OpenGL versions and GL_KHR_debug. Readers of the record rely on the
// places. Read with getSupportedExtensions().
struct OvSupportedExtensions
{
  OvWindowSystemSupportedExtensions windowSystem;
#define OV_DECLARE_FLAG(flag, name) bool flag = false;
  OV_GL_EXTENSION_LIST(OV_DECLARE_FLAG)
#undef OV_DECLARE_FLAG
  bool OpenGL12 = false;
  bool OpenGL13 = false;
  bool OpenGL20 = false;
  bool OpenGL30 = false;
  bool OpenGL31 = false;
  bool OpenGL32 = false;
  bool KHR_debug = false;
};
static_assert(sizeof(OvSupportedExtensions) == 107, "the record is 107 one-byte flags");

// What the engine reads beyond the record, filled with it by initializeExtensions.
struct OvFurtherSupportedExtensions
{
  bool ARB_sync = false; // GL_ARB_sync (core since 3.2): sync objects, the fences of drivers without GL_NV_fence
};

// The one record of the process. Filled by initializeExtensions; shared by every context.
OV_SCENE_API const OvSupportedExtensions& getSupportedExtensions();
OV_SCENE_API OvSupportedExtensions& editSupportedExtensions();
OV_SCENE_API const OvFurtherSupportedExtensions& getFurtherSupportedExtensions();
OV_SCENE_API OvFurtherSupportedExtensions& editFurtherSupportedExtensions();

// Forgets what was read: every flag false and the version 0, the state of a process whose
// start-up found no context. The next device to start reads the record from its own context.
OV_SCENE_API void resetSupportedExtensions();

// Reads the OpenGL version and extensions of the current context into the record. A version
// above highestVersion is lowered to it, and the extensions that the higher versions bring
// are withdrawn. Needs a current context; entry points are reached through libepoxy, and the
// callers test the flags before they call. Without a current context (or without any list of
// extensions) the failure is reported, the record and the version stay as they were, and false
// is returned.
OV_SCENE_API bool initializeExtensions(float highestVersion);

// True when `name` is one of the space-separated names of `list` (a whole name, never a prefix).
OV_SCENE_API bool isExtensionInList(const char* list, const std::string& name);

// The OpenGL version read by the last successful initializeExtensions (after the cap), 0
// while the record was never read.
OV_SCENE_API float getVersion();

// The start-up read of the record, put off until it is needed: after
// setDeferredRecordReader(reader), the first call of getSupportedExtensions,
// getFurtherSupportedExtensions, getVersion or readDeferredRecord runs `reader` once (the
// graphics library's reader also fills the boards), on that caller's thread; callers on other
// threads wait for it to end. Calls made by the reader itself return at once. nullptr drops a
// read not yet made. A process that never uses the record never pays for the context it takes.
OV_SCENE_API void setDeferredRecordReader(void (*reader)());
// Runs the deferred read now if one is pending; otherwise does nothing.
OV_SCENE_API void readDeferredRecord();

// When true, framebuffer objects are driven through the EXT entry points even when
// GL_ARB_framebuffer_object is present.
OV_SCENE_API extern bool msForceEXTFramebuffer;

} // namespace OvGraphics::OpenGL

// Also known by the qualified names the library used before.
namespace OvOpenGL {
using OvGraphics::OpenGL::getSupportedExtensions;
using OvGraphics::OpenGL::initializeExtensions;
using OvGraphics::OpenGL::msForceEXTFramebuffer;
using OvGraphics::OpenGL::OvSupportedExtensions;
} // namespace OvOpenGL
