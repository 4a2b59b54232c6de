#pragma once
#include <string>

namespace engine {

// A linked GL program with the uniform locations the renderer sets. Made with a GL context
// current; the sources are GLSL ES 3.00 bodies that get the version line and `defines` in front.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False, with the compiler's words in `error`, when it does not build. Replaces what was built.
  bool Build(const char* vertexBody, const char* fragmentBody, const std::string& defines, std::string* error);
  void Use() const;
  unsigned Name() const { return program_; }
  // -1 when the program has no such uniform (the GL calls ignore -1).
  int Uniform(const char* name) const;

  // Locations of the uniforms the renderer's shaders share (-1 where a shader lacks one).
  int model = -1, viewProjection = -1, normalMatrix = -1, uvTransform = -1, color = -1, texture = -1;
  int lightDirection = -1, lightColor = -1, ambient = -1, crop = -1;

 private:
  void Release();
  unsigned program_ = 0;
  unsigned generation_ = 0;
};

}  // namespace engine
