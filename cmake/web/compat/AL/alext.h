// The OpenAL extension names the audio device asks for, for emscripten's OpenAL, which
// has no <AL/alext.h>. Emscripten offers none of these extensions (alcGetProcAddress
// finds no loopback device and the source radius is reported absent): the declarations
// only let the desktop's code compile, and the browser plays through the default output.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_HRTF_SOFT 0x1992
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#define AL_SOURCE_RADIUS 0x1031
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
