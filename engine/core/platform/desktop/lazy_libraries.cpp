// The window, drawing, sound, web, font and digest libraries are opened when the program
// first calls them, not when it starts: together they pull in about ninety shared
// libraries (display servers, sound servers, TLS, Kerberos, the font stack …) that a
// headless run with the null output never uses (or, for the digest, uses late), and
// loading and relocating them was most of a headless start. The program is not
// linked against them; these definitions of the functions the engine calls open the
// library on first use and hand each call to its own definition there. A function of
// these libraries that the engine starts to call needs its definition here too (the
// program does not link without it).

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <openssl/evp.h>
#ifndef GL_GLEXT_PROTOTYPES
// The GL header declares its functions only when this is defined. The forwarders need those
// declarations: RUNNER_REAL takes each function's type from them.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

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
  // Being constexpr, it lets the objects below be initialised before any dynamic initialiser runs,
  // so a call made during another file's static initialisation finds them ready. It keeps the
  // pointer, not a copy, so the name must outlive the object, as a string literal does.
  explicit constexpr Library(const char* soname) : _soname(soname) {}
  // Opens the library if no earlier call did, then looks the name up. It does not return null:
  // both failures end in Fail. The library is not closed again, so the addresses handed out can be
  // kept for the rest of the run.
  void* Symbol(const char* name) {
    if (!_handle) {
      // RTLD_NOW binds the library's own references at once, so a missing dependency shows here
      // and not in some later call. RTLD_LOCAL keeps its symbols out of the lookups of libraries
      // loaded afterwards.
      _handle = dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
      if (!_handle) Fail(dlerror());
    }
    // The lookup goes through this library's handle. A search of the whole program could find the
    // forwarder of the same name defined below, which would then call itself without end.
    void* symbol = dlsym(_handle, name);
    if (!symbol) Fail(dlerror());
    return symbol;
  }

 private:
  // Declared noreturn because Symbol relies on it: after a failure there is no handle or address
  // to go on with. dlerror may return null, hence the fallback text.
  [[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "runner: the library %s cannot be loaded: %s\n", _soname,
                 why ? why : "unknown error");
    std::abort();
  }
  const char* _soname;
  // Null means not opened yet. The first Symbol call sets it, and later lookups in the same
  // library reuse it.
  void* _handle = nullptr;
};

// Constructing these opens nothing. Each forwarder below names one of them, so a run that calls no
// function of a group does not load that group's library. The number in a name is the library's
// binary interface, which must agree with the headers this file is compiled against.
Library sdl("libSDL2-2.0.so.0");
Library gl("libOpenGL.so.0");
Library openal("libopenal.so.1");
Library curl("libcurl.so.4");
Library freetype("libfreetype.so.6");
Library harfbuzz("libharfbuzz.so.0");
Library crypto("libcrypto.so.3");

// The library's own definition of `name`, of the type of the declaration `F`, looked
// up once (function-local statics: safe from any thread).
template <class F>
F Real(Library& library, const char* name) {
  // dlsym returns an object pointer, and POSIX allows this conversion to a function pointer.
  // Nothing checks the type at run time; it is right because F is taken from the header's
  // declaration of the same name.
  return reinterpret_cast<F>(library.Symbol(name));
}

}  // namespace

// Each use expands to a lambda of its own, and so to its own static pointer: the lookup runs once
// per forwarder, and later calls cost a check and an indirect call. The type and the looked-up
// string both come from one token, so they cannot name different functions.
#define RUNNER_REAL(library, name)                                            \
  [] {                                                                        \
    static const auto real = Real<decltype(&::name)>(library, #name);        \
    return real;                                                              \
  }()

extern "C" {

// ---- SDL2 -------------------------------------------------------------------------

SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                     Uint32 flags) {
  // If this is the first SDL call, the static's initialiser runs Real, which has the library
  // opened and the symbol found, and then the window is made. A second call goes straight to the
  // stored address. The other forwarders follow the same path.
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
// This is SDL's own loading of the GL driver. It is separate from the gl object above, which opens
// its library at the first gl call whether or not this has run.
int SDLCALL SDL_GL_LoadLibrary(const char* path) {
  return RUNNER_REAL(sdl, SDL_GL_LoadLibrary)(path);
}
// Has to succeed on a thread before that thread uses the GL forwarders below, since a context is
// current per thread.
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
// The text belongs to SDL and must not be freed. Asking for it counts as a use too: with no
// earlier SDL call, this opens the library.
const char* SDLCALL SDL_GetError(void) {
  return RUNNER_REAL(sdl, SDL_GetError)();
}
// Paths::PersistentDataPath gets here only when neither the override nor RUNNER_DATA_DIR names a
// folder, so a run that is given its data folder does not load SDL for this. The returned string
// is SDL's allocation and goes back through SDL_free.
char* SDLCALL SDL_GetPrefPath(const char* org, const char* app) {
  return RUNNER_REAL(sdl, SDL_GetPrefPath)(org, app);
}
Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
  return RUNNER_REAL(sdl, SDL_GetWindowFlags)(window);
}
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  RUNNER_REAL(sdl, SDL_GetWindowSize)(window, w, h);
}
// Opening the library starts none of SDL's subsystems; that still takes this call, and its error
// code is passed back for the caller to test.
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
// Memory must return to the allocator it came from. Both this and SDL_GetPrefPath are resolved
// through the one sdl handle, so they share it.
void SDLCALL SDL_free(void* mem) {
  RUNNER_REAL(sdl, SDL_free)(mem);
}

// ---- OpenGL (called only once a window's context is current) ----------------------

void APIENTRY glActiveTexture(GLenum texture) {
  // The lookup itself works without a context, but the call it forwards to needs a current one. An
  // entry point the library lacks ends the program in Fail at its first use, not through a jump to
  // null.
  RUNNER_REAL(gl, glActiveTexture)(texture);
}
void APIENTRY glAttachShader(GLuint program, GLuint shader) {
  RUNNER_REAL(gl, glAttachShader)(program, shader);
}
void APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
  RUNNER_REAL(gl, glBindBuffer)(target, buffer);
}
void APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
  RUNNER_REAL(gl, glBindFramebuffer)(target, framebuffer);
}
void APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  RUNNER_REAL(gl, glBindRenderbuffer)(target, renderbuffer);
}
void APIENTRY glBindTexture(GLenum target, GLuint texture) {
  RUNNER_REAL(gl, glBindTexture)(target, texture);
}
void APIENTRY glBindVertexArray(GLuint array) {
  RUNNER_REAL(gl, glBindVertexArray)(array);
}
void APIENTRY glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) {
  RUNNER_REAL(gl, glBlendFuncSeparate)(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}
void APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
  RUNNER_REAL(gl, glBlitFramebuffer)(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}
// A null data pointer is valid and reserves storage without filling it, so it is passed on
// untested.
void APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) {
  RUNNER_REAL(gl, glBufferData)(target, size, data, usage);
}
// The offset and size are in bytes and must lie within the storage that glBufferData made.
void APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) {
  RUNNER_REAL(gl, glBufferSubData)(target, offset, size, data);
}
GLenum APIENTRY glCheckFramebufferStatus(GLenum target) {
  return RUNNER_REAL(gl, glCheckFramebufferStatus)(target);
}
void APIENTRY glClear(GLbitfield mask) {
  RUNNER_REAL(gl, glClear)(mask);
}
void APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  RUNNER_REAL(gl, glClearColor)(red, green, blue, alpha);
}
void APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  RUNNER_REAL(gl, glColorMask)(red, green, blue, alpha);
}
void APIENTRY glCompileShader(GLuint shader) {
  RUNNER_REAL(gl, glCompileShader)(shader);
}
GLuint APIENTRY glCreateProgram() {
  return RUNNER_REAL(gl, glCreateProgram)();
}
GLuint APIENTRY glCreateShader(GLenum type) {
  return RUNNER_REAL(gl, glCreateShader)(type);
}
void APIENTRY glCullFace(GLenum mode) {
  RUNNER_REAL(gl, glCullFace)(mode);
}
void APIENTRY glDeleteBuffers(GLsizei n, const GLuint *buffers) {
  RUNNER_REAL(gl, glDeleteBuffers)(n, buffers);
}
void APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) {
  RUNNER_REAL(gl, glDeleteFramebuffers)(n, framebuffers);
}
void APIENTRY glDeleteProgram(GLuint program) {
  RUNNER_REAL(gl, glDeleteProgram)(program);
}
void APIENTRY glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers) {
  RUNNER_REAL(gl, glDeleteRenderbuffers)(n, renderbuffers);
}
void APIENTRY glDeleteShader(GLuint shader) {
  RUNNER_REAL(gl, glDeleteShader)(shader);
}
void APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures) {
  RUNNER_REAL(gl, glDeleteTextures)(n, textures);
}
void APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint *arrays) {
  RUNNER_REAL(gl, glDeleteVertexArrays)(n, arrays);
}
void APIENTRY glDepthFunc(GLenum func) {
  RUNNER_REAL(gl, glDepthFunc)(func);
}
void APIENTRY glDepthMask(GLboolean flag) {
  RUNNER_REAL(gl, glDepthMask)(flag);
}
void APIENTRY glDisable(GLenum cap) {
  RUNNER_REAL(gl, glDisable)(cap);
}
void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  RUNNER_REAL(gl, glDrawArrays)(mode, first, count);
}
// With an element buffer bound, indices is a byte offset in that buffer dressed as a pointer, so
// it must not be read through here.
void APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {
  RUNNER_REAL(gl, glDrawElements)(mode, count, type, indices);
}
void APIENTRY glEnable(GLenum cap) {
  RUNNER_REAL(gl, glEnable)(cap);
}
void APIENTRY glEnableVertexAttribArray(GLuint index) {
  RUNNER_REAL(gl, glEnableVertexAttribArray)(index);
}
void APIENTRY glFlush() {
  RUNNER_REAL(gl, glFlush)();
}
void APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
  RUNNER_REAL(gl, glFramebufferRenderbuffer)(target, attachment, renderbuffertarget, renderbuffer);
}
void APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
  RUNNER_REAL(gl, glFramebufferTexture2D)(target, attachment, textarget, texture, level);
}
void APIENTRY glFrontFace(GLenum mode) {
  RUNNER_REAL(gl, glFrontFace)(mode);
}
void APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
  RUNNER_REAL(gl, glGenBuffers)(n, buffers);
}
void APIENTRY glGenFramebuffers(GLsizei n, GLuint *framebuffers) {
  RUNNER_REAL(gl, glGenFramebuffers)(n, framebuffers);
}
void APIENTRY glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) {
  RUNNER_REAL(gl, glGenRenderbuffers)(n, renderbuffers);
}
void APIENTRY glGenTextures(GLsizei n, GLuint *textures) {
  RUNNER_REAL(gl, glGenTextures)(n, textures);
}
void APIENTRY glGenVertexArrays(GLsizei n, GLuint *arrays) {
  RUNNER_REAL(gl, glGenVertexArrays)(n, arrays);
}
void APIENTRY glGenerateMipmap(GLenum target) {
  RUNNER_REAL(gl, glGenerateMipmap)(target);
}
// No forwarder asks for errors itself, so one raised by an earlier GL call stays recorded until
// the engine calls this.
GLenum APIENTRY glGetError() {
  return RUNNER_REAL(gl, glGetError)();
}
void APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  RUNNER_REAL(gl, glGetProgramInfoLog)(program, bufSize, length, infoLog);
}
void APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
  RUNNER_REAL(gl, glGetProgramiv)(program, pname, params);
}
void APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  RUNNER_REAL(gl, glGetShaderInfoLog)(shader, bufSize, length, infoLog);
}
void APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
  RUNNER_REAL(gl, glGetShaderiv)(shader, pname, params);
}
// Returns -1 for a name that is not an active uniform; the glUniform calls ignore that location
// without an error.
GLint APIENTRY glGetUniformLocation(GLuint program, const GLchar *name) {
  return RUNNER_REAL(gl, glGetUniformLocation)(program, name);
}
void APIENTRY glLinkProgram(GLuint program) {
  RUNNER_REAL(gl, glLinkProgram)(program);
}
// Row alignment set here changes how later uploads and reads step through memory. A row of 5 RGB
// byte pixels takes 15 bytes, and with the default alignment of 4 the next row starts at byte 16.
void APIENTRY glPixelStorei(GLenum pname, GLint param) {
  RUNNER_REAL(gl, glPixelStorei)(pname, param);
}
void APIENTRY glReadBuffer(GLenum src) {
  RUNNER_REAL(gl, glReadBuffer)(src);
}
// The caller's memory must hold every row with its padding, as set through glPixelStorei. With a
// pixel pack buffer bound, pixels is an offset in that buffer instead.
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) {
  RUNNER_REAL(gl, glReadPixels)(x, y, width, height, format, type, pixels);
}
void APIENTRY glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
  RUNNER_REAL(gl, glRenderbufferStorage)(target, internalformat, width, height);
}
void APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  RUNNER_REAL(gl, glScissor)(x, y, width, height);
}
// A null length array means that every string ends in a null character; otherwise it gives their
// lengths.
void APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) {
  RUNNER_REAL(gl, glShaderSource)(shader, count, string, length);
}
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) {
  RUNNER_REAL(gl, glTexImage2D)(target, level, internalformat, width, height, border, format, type, pixels);
}
void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
  RUNNER_REAL(gl, glTexParameteri)(target, pname, param);
}
void APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) {
  RUNNER_REAL(gl, glTexSubImage2D)(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
void APIENTRY glUniform1i(GLint location, GLint v0) {
  RUNNER_REAL(gl, glUniform1i)(location, v0);
}
void APIENTRY glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
  RUNNER_REAL(gl, glUniform2f)(location, v0, v1);
}
void APIENTRY glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
  RUNNER_REAL(gl, glUniform3f)(location, v0, v1, v2);
}
void APIENTRY glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
  RUNNER_REAL(gl, glUniform4f)(location, v0, v1, v2, v3);
}
// Reads 16 floats per matrix, so a count of 2 needs 32 floats behind value.
void APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  RUNNER_REAL(gl, glUniformMatrix4fv)(location, count, transpose, value);
}
void APIENTRY glUseProgram(GLuint program) {
  RUNNER_REAL(gl, glUseProgram)(program);
}
// With a vertex buffer bound, pointer is a byte offset in it. The attribute remembers the buffer
// bound at this moment, so the buffer has to be bound first.
void APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) {
  RUNNER_REAL(gl, glVertexAttribPointer)(index, size, type, normalized, stride, pointer);
}
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  RUNNER_REAL(gl, glViewport)(x, y, width, height);
}

// ---- OpenAL -----------------------------------------------------------------------

void AL_APIENTRY alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                              ALsizei freq) {
  // The size counts bytes, not samples: one second of 16-bit stereo at 44100 Hz is 44100 × 2 × 2 =
  // 176400.
  RUNNER_REAL(openal, alBufferData)(buffer, format, data, size, freq);
}
// OpenAL refuses to delete a buffer that is still attached to a source, so sources are to be
// deleted or detached first.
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
// Closing fails while the device still has contexts. The order is to make no context current,
// destroy the context, then close the device.
ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice* device) {
  return RUNNER_REAL(openal, alcCloseDevice)(device);
}
ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice* device, const ALCint* attrlist) {
  return RUNNER_REAL(openal, alcCreateContext)(device, attrlist);
}
void ALC_APIENTRY alcDestroyContext(ALCcontext* context) {
  RUNNER_REAL(openal, alcDestroyContext)(context);
}
// Functions obtained this way are called directly in the library, so they need no definition in
// this file.
void* ALC_APIENTRY alcGetProcAddress(ALCdevice* device, const ALCchar* funcname) {
  return RUNNER_REAL(openal, alcGetProcAddress)(device, funcname);
}
ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext* context) {
  return RUNNER_REAL(openal, alcMakeContextCurrent)(context);
}
// A machine without a usable device gets null here and the caller can carry on; a machine without
// the library itself ends in Fail.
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
// The text is static data inside libcurl. It stays readable because the library is not closed
// again.
const char* curl_easy_strerror(CURLcode code) {
  return RUNNER_REAL(curl, curl_easy_strerror)(code);
}
// Opening libcurl does not do this set-up; it remains a call of its own.
CURLcode curl_global_init(long flags) {
  return RUNNER_REAL(curl, curl_global_init)(flags);
}
curl_mimepart* curl_mime_addpart(curl_mime* mime) {
  return RUNNER_REAL(curl, curl_mime_addpart)(mime);
}
// The size is handed on unchanged because it may be CURL_ZERO_TERMINATED, libcurl's mark for text
// that ends in a null character. libcurl copies the data, so the caller's buffer may go
// afterwards.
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
// The message belongs to the multi handle. What is needed from it should be copied before the easy
// handle is removed or the multi handle is cleaned up.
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
  // A variadic call cannot be passed on as it stands: the argument has to be read with its real
  // type and given again. The ranges start at 0, 10000, 20000, 30000 and 40000. CURLOPT_TIMEOUT
  // (13) is read as a long, CURLOPT_URL (10002) and CURLOPT_WRITEFUNCTION (20011) as pointers,
  // CURLOPT_INFILESIZE_LARGE (30115) as a curl_off_t.
  const long kind = option;
  // The tests must stay in rising order, since each checks only the upper end of its range and
  // leaves the lower end to the test before it.
  if (kind < CURLOPTTYPE_OBJECTPOINT) return set(handle, option, va_arg(args, long));
  // Stops at the offset range, so this covers object and function pointers together; both have the
  // size of void* on this platform.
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

// With the type-checking macros off, nothing verifies the third argument. A caller must pass
// exactly the type the option takes: a plain int for a long option would be read with the wrong
// width.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  std::va_list args;
  va_start(args, option);
  // The looked-up pointer has the variadic type of the declaration, from which ForwardOption
  // deduces its result, handle and option types. The result is stored so that va_end runs before
  // the return.
  const CURLcode result = ForwardOption(RUNNER_REAL(curl, curl_easy_setopt), handle, option, args);
  va_end(args);
  return result;
}
// Multi options use the same number ranges as easy ones, so one helper serves both;
// CURLMOPT_SOCKETFUNCTION (20001), for one, is read as a pointer.
CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
  std::va_list args;
  va_start(args, option);
  const CURLMcode result = ForwardOption(RUNNER_REAL(curl, curl_multi_setopt), multi, option, args);
  va_end(args);
  return result;
}
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  // No sorting by number is needed here. Whatever the type of the value, the argument is an
  // address, and libcurl writes through it the type that the info number calls for, so the
  // caller's variable must have that type.
  const auto f = RUNNER_REAL(curl, curl_easy_getinfo);
  std::va_list args;
  va_start(args, info);
  CURLcode result = f(handle, info, va_arg(args, void*));  // always where to write
  va_end(args);
  return result;
}

}  // extern "C"

// ---- FreeType and HarfBuzz (fonts are read only to draw text) -----------------------

extern "C" {

FT_Error FT_Init_FreeType(FT_Library* alibrary) {
  return RUNNER_REAL(freetype, FT_Init_FreeType)(alibrary);
}
// FreeType does not copy the font's bytes. The memory at file_base must stay unchanged and
// allocated until FT_Done_Face has been called for the face.
FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte* file_base, FT_Long file_size,
                            FT_Long face_index, FT_Face* aface) {
  return RUNNER_REAL(freetype, FT_New_Memory_Face)(library, file_base, file_size, face_index,
                                                   aface);
}
FT_Error FT_Done_Face(FT_Face face) {
  return RUNNER_REAL(freetype, FT_Done_Face)(face);
}
// Returns 0, the missing glyph, when the font has no glyph for the character.
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
  return RUNNER_REAL(freetype, FT_Get_Char_Index)(face, charcode);
}
// Takes a glyph index, not a character code. The glyph lands in the face's single slot and
// replaces the one loaded before, so it must be used or copied before the next load.
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags) {
  return RUNNER_REAL(freetype, FT_Load_Glyph)(face, glyph_index, load_flags);
}
FT_Error FT_Select_Size(FT_Face face, FT_Int strike_index) {
  return RUNNER_REAL(freetype, FT_Select_Size)(face, strike_index);
}
// A zero for one dimension means the same as the other, so 0 and 24 ask for 24 by 24.
FT_Error FT_Set_Pixel_Sizes(FT_Face face, FT_UInt pixel_width, FT_UInt pixel_height) {
  return RUNNER_REAL(freetype, FT_Set_Pixel_Sizes)(face, pixel_width, pixel_height);
}

// The mode decides whether HarfBuzz copies the bytes or goes on using the caller's. In the second
// case they must live until HarfBuzz calls destroy with user_data, which may be well after this
// call returns.
hb_blob_t* hb_blob_create(const char* data, unsigned int length, hb_memory_mode_t mode,
                          void* user_data, hb_destroy_func_t destroy) {
  return RUNNER_REAL(harfbuzz, hb_blob_create)(data, length, mode, user_data, destroy);
}
void hb_blob_destroy(hb_blob_t* blob) {
  RUNNER_REAL(harfbuzz, hb_blob_destroy)(blob);
}
// The face takes its own reference to the blob, so the caller may drop its blob reference right
// after this.
hb_face_t* hb_face_create(hb_blob_t* blob, unsigned int index) {
  return RUNNER_REAL(harfbuzz, hb_face_create)(blob, index);
}
void hb_face_destroy(hb_face_t* face) {
  RUNNER_REAL(harfbuzz, hb_face_destroy)(face);
}
hb_font_t* hb_font_create(hb_face_t* face) {
  return RUNNER_REAL(harfbuzz, hb_font_create)(face);
}
void hb_font_destroy(hb_font_t* font) {
  RUNNER_REAL(harfbuzz, hb_font_destroy)(font);
}
// Shaped positions come out in these units. With a scale of 1024 and a font of 1000 units per em,
// an advance of 500 units becomes 500 × 1024 / 1000 = 512.
void hb_font_set_scale(hb_font_t* font, int x_scale, int y_scale) {
  RUNNER_REAL(harfbuzz, hb_font_set_scale)(font, x_scale, y_scale);
}
hb_buffer_t* hb_buffer_create(void) {
  return RUNNER_REAL(harfbuzz, hb_buffer_create)();
}
void hb_buffer_destroy(hb_buffer_t* buffer) {
  RUNNER_REAL(harfbuzz, hb_buffer_destroy)(buffer);
}
// Also forgets the content type and the segment properties, so a reused buffer needs both set
// again before shaping.
void hb_buffer_clear_contents(hb_buffer_t* buffer) {
  RUNNER_REAL(harfbuzz, hb_buffer_clear_contents)(buffer);
}
// The cluster number travels with the character through shaping and ties the resulting glyphs back
// to their place in the text.
void hb_buffer_add(hb_buffer_t* buffer, hb_codepoint_t codepoint, unsigned int cluster) {
  RUNNER_REAL(harfbuzz, hb_buffer_add)(buffer, codepoint, cluster);
}
// Adding single characters with hb_buffer_add does not mark the buffer as Unicode text, so that
// has to be said here before guessing properties or shaping.
void hb_buffer_set_content_type(hb_buffer_t* buffer, hb_buffer_content_type_t content_type) {
  RUNNER_REAL(harfbuzz, hb_buffer_set_content_type)(buffer, content_type);
}
// Belongs after the text has been added, since the script is guessed from the characters.
// Properties already set are left alone.
void hb_buffer_guess_segment_properties(hb_buffer_t* buffer) {
  RUNNER_REAL(harfbuzz, hb_buffer_guess_segment_properties)(buffer);
}
// Works in place: the characters in the buffer are replaced by glyphs, whose number can differ.
// Afterwards the codepoint field of an entry holds a glyph index.
void hb_shape(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features,
              unsigned int num_features) {
  RUNNER_REAL(harfbuzz, hb_shape)(font, buffer, features, num_features);
}
// The array belongs to the buffer and is valid until the buffer is changed, so it must not be
// freed or kept across a clear.
hb_glyph_info_t* hb_buffer_get_glyph_infos(hb_buffer_t* buffer, unsigned int* length) {
  return RUNNER_REAL(harfbuzz, hb_buffer_get_glyph_infos)(buffer, length);
}
// Runs parallel to the glyph infos: entry i here places glyph i there.
hb_glyph_position_t* hb_buffer_get_glyph_positions(hb_buffer_t* buffer, unsigned int* length) {
  return RUNNER_REAL(harfbuzz, hb_buffer_get_glyph_positions)(buffer, length);
}

// ---- OpenSSL's digests (MD5 sums of texts) ------------------------------------------

const EVP_MD* EVP_md5(void) {
  // Returns a description owned by libcrypto, which the caller does not free.
  return RUNNER_REAL(crypto, EVP_md5)();
}
// The md array must have room for the digest: MD5 gives 16 bytes, which make 32 hexadecimal
// digits. The result is 1 on success, and size may be null when the length is not wanted.
int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
               const EVP_MD* type, ENGINE* impl) {
  return RUNNER_REAL(crypto, EVP_Digest)(data, count, md, size, type, impl);
}

}  // extern "C"
