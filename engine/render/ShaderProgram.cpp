/*
 * Builds a GL program from two shader bodies and looks up its uniform locations once, at build
 * time. A build first drops the previous program, so a failed one leaves the object empty, with
 * program 0 and locations of -1. The context generation is stored with the program, and the
 * program is deleted only while that generation still holds.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <vector>

#include "engine/render/GpuContext.h"

namespace engine {

namespace {
GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The buffer is one byte longer than GL is told, so the text stays terminated: a length of 120
    // makes 121 bytes, and an absent log still leaves an empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size() - 1), nullptr, log.data());
    if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
  // A program name means something only in its own context. Elsewhere the number could belong to
  // another program, so it is just forgotten.
  if (program_ && GpuContext::Holds(generation_)) glDeleteProgram(program_);
  program_ = 0;
  model = viewProjection = normalMatrix = uvTransform = color = texture = -1;
  lightDirection = lightColor = ambient = crop = -1;
}

bool ShaderProgram::Build(const char* vertexBody, const char* fragmentBody, const std::string& defines,
                          std::string* error) {
  Release();
  // GLSL ES wants the version line first. `defines` must end with its own newline, or the body's
  // first line would run on from it.
  const std::string head = "#version 300 es\n" + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertexBody, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion; it goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  // Set before the lookups below, since Uniform answers -1 while there is no program.
  program_ = p;
  generation_ = GpuContext::Generation();
  model = Uniform("uModel");
  viewProjection = Uniform("uViewProjection");
  normalMatrix = Uniform("uNormalMatrix");
  uvTransform = Uniform("uUvTransform");
  color = Uniform("uColor");
  texture = Uniform("uTexture");
  lightDirection = Uniform("uLightDirection");
  lightColor = Uniform("uLightColor");
  ambient = Uniform("uAmbient");
  crop = Uniform("uCrop");
  // glUniform1i acts on the program in use, so a successful build leaves this one bound. The
  // sampler keeps unit 0 from then on.
  glUseProgram(p);
  if (texture >= 0) glUniform1i(texture, 0);
  return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

}  // namespace engine
