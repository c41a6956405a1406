#pragma once
// Builds a GL program from shader bodies written once for desktop GL 3.3 and GLES 3.0;
// only the version header differs, and it is added here.
#include <iosfwd>

namespace engine {

// The linked program, or 0 with the compiler's or linker's words on err (prefixed by who).
unsigned buildShaderProgram(const char* vertexBody, const char* fragmentBody, const char* who, std::ostream& err);

} // namespace engine
