#pragma once
// Builds a GL program from shader bodies written once for desktop GL 3.3 and GLES 3.0;
// only the version header differs, and it is added here.
#include <iosfwd>

namespace engine {

// The linked program, or 0 with the compiler's or linker's words on err (prefixed by who).
unsigned buildShaderProgram(const char* vertexBody, const char* fragmentBody, const char* who, std::ostream& err);

// Whether a stage can be built as a program of its own and joined with others in a pipeline
// (desktop GL 4.1, or its extension): several fragment stages then share one vertex program,
// whose machine code software GL builds once for all of them.
bool separateStagesAvailable();

// One stage as a separable program, or 0 with the compiler's or linker's words on err.
unsigned buildShaderStage(bool vertex, const char* body, const char* who, std::ostream& err);

} // namespace engine
