#include "SceneGraphPackage/OvVideo_ffmpeg.h"

#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

// Opens the input as a video file through the FFmpeg back end, decodes up to eight frames
// into the data buffer, the image and the texture (no device: nothing is uploaded), seeks
// to the middle of the clip (decoding on from the frame the seek lands on to the one due
// there) and back to the start, decoding a frame after each, then destroys the video. The frames of a clip of more than 16 million pixels are not decoded (the run's
// memory would not hold them); inputs above 1 MB are left out.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::string path;
  if (path.empty()) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    OvFoundation::Engine::initialize();
    av_log_set_level(AV_LOG_QUIET);
    path = OvFoundation::Testing::temporaryBase() + "/OvFFmpegVideoFuzz-" + std::to_string(getpid()) + ".avi";
  }
  if (size > (1u << 20))
    return 0;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return 0;
  if (size > 0)
    std::fwrite(data, 1, size, file);
  std::fclose(file);

  if (OvScene::OvFFmpegVideo* video = OvScene::OvFFmpegVideo::open(OvFoundation::OvURL(path))) {
    if (uint64_t(video->getWidth()) * video->getHeight() <= (16u << 20)) {
      volatile float length = video->getLength();
      volatile double rate = video->getFrameRate();
      (void)length;
      (void)rate;
      for (int frame = 0; frame < 8 && video->decodeNextFrame(); ++frame) {
      }
      if (length > 0.0f && video->setCurrentPosition(length / 2.0f))
        video->decodeNextFrame();
      if (video->setCurrentPosition(0.0f))
        video->decodeNextFrame();
    }
    video->destroy();
  }
  std::remove(path.c_str());
  return 0;
}
