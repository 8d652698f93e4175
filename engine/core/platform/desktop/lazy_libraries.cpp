// The window, sound and web libraries are opened when the program first calls them, not
// when it starts: together they pull in about eighty shared libraries (display servers,
// sound servers, TLS, Kerberos …) that a headless run with the null output never uses,
// and loading and relocating them was most of a headless start. The program is not
// linked against them; these definitions of the functions the engine calls open the
// library on first use and hand each call to its own definition there. A function of
// these libraries that the engine starts to call needs its definition here too (the
// program does not link without it).

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The plain declarations, without the type-checking macros that would rename these
// definitions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace {

// A shared library opened on first use. One the program cannot do without: a missing one
// ends the program, saying which, as a missing library at start would.
class Library {
 public:
  explicit constexpr Library(const char* soname) : _soname(soname) {}
  void* Symbol(const char* name) {
    if (!_handle) {
      _handle = dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
      if (!_handle) Fail(dlerror());
    }
    void* symbol = dlsym(_handle, name);
    if (!symbol) Fail(dlerror());
    return symbol;
  }

 private:
  [[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "runner: the library %s cannot be loaded: %s\n", _soname,
                 why ? why : "unknown error");
    std::abort();
  }
  const char* _soname;
  void* _handle = nullptr;
};

Library sdl("libSDL2-2.0.so.0");
Library openal("libopenal.so.1");
Library curl("libcurl.so.4");

// The library's own definition of `name`, of the type of the declaration `F`, looked
// up once (function-local statics: safe from any thread).
template <class F>
F Real(Library& library, const char* name) {
  return reinterpret_cast<F>(library.Symbol(name));
}

}  // namespace

#define RUNNER_REAL(library, name)                                            \
  [] {                                                                        \
    static const auto real = Real<decltype(&::name)>(library, #name);        \
    return real;                                                              \
  }()

extern "C" {

// ---- SDL2 -------------------------------------------------------------------------

SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                     Uint32 flags) {
  return RUNNER_REAL(sdl, SDL_CreateWindow)(title, x, y, w, h, flags);
}
void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
  RUNNER_REAL(sdl, SDL_DestroyWindow)(window);
}
SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window) {
  return RUNNER_REAL(sdl, SDL_GL_CreateContext)(window);
}
void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context) {
  RUNNER_REAL(sdl, SDL_GL_DeleteContext)(context);
}
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
  RUNNER_REAL(sdl, SDL_GL_GetDrawableSize)(window, w, h);
}
int SDLCALL SDL_GL_LoadLibrary(const char* path) {
  return RUNNER_REAL(sdl, SDL_GL_LoadLibrary)(path);
}
int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
  return RUNNER_REAL(sdl, SDL_GL_MakeCurrent)(window, context);
}
int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
  return RUNNER_REAL(sdl, SDL_GL_SetAttribute)(attr, value);
}
int SDLCALL SDL_GL_SetSwapInterval(int interval) {
  return RUNNER_REAL(sdl, SDL_GL_SetSwapInterval)(interval);
}
void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) {
  RUNNER_REAL(sdl, SDL_GL_SwapWindow)(window);
}
const char* SDLCALL SDL_GetError(void) {
  return RUNNER_REAL(sdl, SDL_GetError)();
}
char* SDLCALL SDL_GetPrefPath(const char* org, const char* app) {
  return RUNNER_REAL(sdl, SDL_GetPrefPath)(org, app);
}
Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
  return RUNNER_REAL(sdl, SDL_GetWindowFlags)(window);
}
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  RUNNER_REAL(sdl, SDL_GetWindowSize)(window, w, h);
}
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  return RUNNER_REAL(sdl, SDL_InitSubSystem)(flags);
}
int SDLCALL SDL_PollEvent(SDL_Event* event) {
  return RUNNER_REAL(sdl, SDL_PollEvent)(event);
}
SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
  return RUNNER_REAL(sdl, SDL_SetHint)(name, value);
}
int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  return RUNNER_REAL(sdl, SDL_SetWindowFullscreen)(window, flags);
}
void SDLCALL SDL_free(void* mem) {
  RUNNER_REAL(sdl, SDL_free)(mem);
}

// ---- OpenAL -----------------------------------------------------------------------

void AL_APIENTRY alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                              ALsizei freq) {
  RUNNER_REAL(openal, alBufferData)(buffer, format, data, size, freq);
}
void AL_APIENTRY alDeleteBuffers(ALsizei n, const ALuint* buffers) {
  RUNNER_REAL(openal, alDeleteBuffers)(n, buffers);
}
void AL_APIENTRY alDeleteSources(ALsizei n, const ALuint* sources) {
  RUNNER_REAL(openal, alDeleteSources)(n, sources);
}
void AL_APIENTRY alDistanceModel(ALenum distanceModel) {
  RUNNER_REAL(openal, alDistanceModel)(distanceModel);
}
void AL_APIENTRY alGenBuffers(ALsizei n, ALuint* buffers) {
  RUNNER_REAL(openal, alGenBuffers)(n, buffers);
}
void AL_APIENTRY alGenSources(ALsizei n, ALuint* sources) {
  RUNNER_REAL(openal, alGenSources)(n, sources);
}
ALenum AL_APIENTRY alGetError(void) {
  return RUNNER_REAL(openal, alGetError)();
}
void AL_APIENTRY alGetSourcef(ALuint source, ALenum param, ALfloat* value) {
  RUNNER_REAL(openal, alGetSourcef)(source, param, value);
}
void AL_APIENTRY alGetSourcei(ALuint source, ALenum param, ALint* value) {
  RUNNER_REAL(openal, alGetSourcei)(source, param, value);
}
ALboolean AL_APIENTRY alIsExtensionPresent(const ALchar* extname) {
  return RUNNER_REAL(openal, alIsExtensionPresent)(extname);
}
void AL_APIENTRY alSource3f(ALuint source, ALenum param, ALfloat value1, ALfloat value2,
                            ALfloat value3) {
  RUNNER_REAL(openal, alSource3f)(source, param, value1, value2, value3);
}
void AL_APIENTRY alSourcePlay(ALuint source) {
  RUNNER_REAL(openal, alSourcePlay)(source);
}
void AL_APIENTRY alSourceRewind(ALuint source) {
  RUNNER_REAL(openal, alSourceRewind)(source);
}
void AL_APIENTRY alSourceStop(ALuint source) {
  RUNNER_REAL(openal, alSourceStop)(source);
}
void AL_APIENTRY alSourcef(ALuint source, ALenum param, ALfloat value) {
  RUNNER_REAL(openal, alSourcef)(source, param, value);
}
void AL_APIENTRY alSourcei(ALuint source, ALenum param, ALint value) {
  RUNNER_REAL(openal, alSourcei)(source, param, value);
}
ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice* device) {
  return RUNNER_REAL(openal, alcCloseDevice)(device);
}
ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice* device, const ALCint* attrlist) {
  return RUNNER_REAL(openal, alcCreateContext)(device, attrlist);
}
void ALC_APIENTRY alcDestroyContext(ALCcontext* context) {
  RUNNER_REAL(openal, alcDestroyContext)(context);
}
void* ALC_APIENTRY alcGetProcAddress(ALCdevice* device, const ALCchar* funcname) {
  return RUNNER_REAL(openal, alcGetProcAddress)(device, funcname);
}
ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext* context) {
  return RUNNER_REAL(openal, alcMakeContextCurrent)(context);
}
ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar* devicename) {
  return RUNNER_REAL(openal, alcOpenDevice)(devicename);
}

// ---- libcurl ----------------------------------------------------------------------

void curl_easy_cleanup(CURL* handle) {
  RUNNER_REAL(curl, curl_easy_cleanup)(handle);
}
CURL* curl_easy_init(void) {
  return RUNNER_REAL(curl, curl_easy_init)();
}
const char* curl_easy_strerror(CURLcode code) {
  return RUNNER_REAL(curl, curl_easy_strerror)(code);
}
CURLcode curl_global_init(long flags) {
  return RUNNER_REAL(curl, curl_global_init)(flags);
}
curl_mimepart* curl_mime_addpart(curl_mime* mime) {
  return RUNNER_REAL(curl, curl_mime_addpart)(mime);
}
CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t datasize) {
  return RUNNER_REAL(curl, curl_mime_data)(part, data, datasize);
}
CURLcode curl_mime_filename(curl_mimepart* part, const char* filename) {
  return RUNNER_REAL(curl, curl_mime_filename)(part, filename);
}
void curl_mime_free(curl_mime* mime) {
  RUNNER_REAL(curl, curl_mime_free)(mime);
}
curl_mime* curl_mime_init(CURL* easy) {
  return RUNNER_REAL(curl, curl_mime_init)(easy);
}
CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
  return RUNNER_REAL(curl, curl_mime_name)(part, name);
}
CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
  return RUNNER_REAL(curl, curl_mime_type)(part, mimetype);
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  return RUNNER_REAL(curl, curl_multi_add_handle)(multi, easy);
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
  return RUNNER_REAL(curl, curl_multi_cleanup)(multi);
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* msgs_in_queue) {
  return RUNNER_REAL(curl, curl_multi_info_read)(multi, msgs_in_queue);
}
CURLM* curl_multi_init(void) {
  return RUNNER_REAL(curl, curl_multi_init)();
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return RUNNER_REAL(curl, curl_multi_remove_handle)(multi, easy);
}
CURLMcode curl_multi_socket_action(CURLM* multi, curl_socket_t s, int ev_bitmask,
                                   int* running_handles) {
  return RUNNER_REAL(curl, curl_multi_socket_action)(multi, s, ev_bitmask, running_handles);
}

}  // extern "C"

namespace {

// The option-setting calls take one more argument whose type the option's number range
// names (long, object or function pointer, curl_off_t, blob), as libcurl reads it.
template <class R, class H, class O>
R ForwardOption(R (*set)(H*, O, ...), H* handle, O option, std::va_list& args) {
  const long kind = option;
  if (kind < CURLOPTTYPE_OBJECTPOINT) return set(handle, option, va_arg(args, long));
  if (kind < CURLOPTTYPE_OFF_T) return set(handle, option, va_arg(args, void*));
  if (kind < CURLOPTTYPE_BLOB) return set(handle, option, va_arg(args, curl_off_t));
  return set(handle, option, va_arg(args, void*));
}

// va_start after an enum parameter: these enums are as wide as int, so nothing is promoted
// (clang warns for every enum all the same).
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLMoption) == sizeof(int) &&
              sizeof(CURLINFO) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

}  // namespace

extern "C" {

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  std::va_list args;
  va_start(args, option);
  const CURLcode result = ForwardOption(RUNNER_REAL(curl, curl_easy_setopt), handle, option, args);
  va_end(args);
  return result;
}
CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
  std::va_list args;
  va_start(args, option);
  const CURLMcode result = ForwardOption(RUNNER_REAL(curl, curl_multi_setopt), multi, option, args);
  va_end(args);
  return result;
}
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  const auto f = RUNNER_REAL(curl, curl_easy_getinfo);
  std::va_list args;
  va_start(args, info);
  CURLcode result = f(handle, info, va_arg(args, void*));  // always where to write
  va_end(args);
  return result;
}

}  // extern "C"
