#pragma once
// The 3D renderer's shader sources and their uniform slots, kept apart from the GL code that uses
// them. Included by the renderer alone.
#include <vector>

namespace engine::mesh_shaders {

// Light and fog are worked out per vertex and blended across each triangle: software GL (and a
// phone's GPU) then spends on every pixel only a texture read and a few multiplications. The
// game's surfaces are flat-faced or gently curved, so per-vertex light shows their form fully.
inline const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uFogOn;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
out vec2 vUv;
#ifdef PLAIN
out vec3 vColor;
#else
out vec3 vMul;
out vec3 vAdd;
#ifdef SEPARATE
out vec3 vColor; // for the plain surfaces' fragment stage, which shares this one
#endif
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vUv = aUv * uTexScale + uTexOffset;
    gl_Position = uViewProj * world;
    vec3 toEyeFull = uCameraPos - world.xyz;
    vec3 light = vec3(1.0);
    vec3 add = vec3(0.0);
    if (uUnlit == 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        vec3 toLight = -uLightDir;
        vec3 toEye = normalize(toEyeFull);
        float diffuse = max(dot(n, toLight), 0.0);
        // Sky light from above is a little stronger than bounce light from the ground, so
        // faces in shadow still read as separate faces.
        float hemisphere = 0.8 + 0.2 * n.y;
        float h = max(dot(n, normalize(toLight + toEye)), 0.0);
        float specular = diffuse > 0.0 ? pow(h, 32.0) * 0.25 : 0.0;
        float edge = 1.0 - max(dot(n, toEye), 0.0);
        float rim = edge * edge * edge * 0.15;
        light = uAmbient * hemisphere + uLightColor * diffuse;
        add = uLightColor * specular + (uAmbient + uLightColor) * rim * 0.5;
    }
    float fog = 0.0;
    if (uFogOn == 1) {
        float range = max(uFogEnd - uFogStart, 0.0001);
        fog = clamp((length(toEyeFull) - uFogStart) / range, 0.0, 1.0);
    }
    // The surface colour, light, glow and fog fold into one multiplier and one addition, so a
    // pixel costs a texture read and a multiply-add: mix(c * t * l + a, f, k) = t * (c * l * (1 - k))
    // + ((a + e) * (1 - k) + f * k).
    vec3 mul = uColor.rgb * light * (1.0 - fog);
    vec3 offset = (add + uEmission) * (1.0 - fog) + uFogColor * fog;
#ifdef PLAIN
    vColor = mul + offset; // with no picture to multiply, one colour carries both
#else
    vMul = mul;
    vAdd = offset;
#ifdef SEPARATE
    vColor = mul + offset;
#endif
#endif
}
)";

inline const char* kMeshFragment = R"(
in vec2 vUv;
in vec3 vMul;
in vec3 vAdd;
#ifdef SEPARATE
in vec3 vColor; // unread: stages of separate programs meet only when they declare the same values
#endif
uniform float uAlpha;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(t.rgb * vMul + vAdd, uAlpha * t.a);
}
)";

// A surface with no picture: the same colour with the texture read left out, which is most of a
// pixel's cost in software GL.
inline const char* kPlainMeshFragment = R"(
in vec3 vColor;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, uAlpha);
}
)";

// The same with separate stages: the plain surface shares the pictured surfaces' vertex stage, so
// software GL builds that stage's machine code once, not once per kind of surface. It declares
// every output of that stage, as the pictured surfaces' stage does: software GL joins separate
// stages only when both declare the same values. It reads the one colour alone, so each pixel
// interpolates three values, as the plain program's do.
inline const char* kPlainSeparateFragment = R"(
in vec2 vUv;
in vec3 vMul;
in vec3 vAdd;
in vec3 vColor;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, uAlpha);
}
)";

// Sprites are small beside the fog's reach, so their fog is worked out per vertex, as the
// surfaces' is: each pixel of a blended sprite, of which an explosion close up draws millions,
// then costs only its round edge. A ribbon's corners all sit at the centre of the round (texture
// coordinate 0.5, 0.5), which leaves it fully opaque with no branch in the shader.
inline const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vec3 rgb = aColor.rgb;
    if (uFogOn == 1) {
        float range = max(uFogEnd - uFogStart, 0.0001);
        rgb = mix(rgb, uFogColor, clamp((length(uCameraPos - aPosition) - uFogStart) / range, 0.0, 1.0));
    }
    vColor = vec4(rgb, aColor.a);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.5, 1.0, r)));
}
)";

// Uniform slots: the order of the names is the index into Program::locations.
enum MeshUniform { uModel, uViewProj, uNormalMatrix, uTexOffset, uTexScale, uColor, uAlpha, uEmission, uTexture,
                   uUnlit, uLightDir, uLightColor, uAmbient, uCameraPos, uFogOn, uFogColor, uFogStart, uFogEnd };
inline const std::vector<const char*> kMeshUniformNames = {
    "uModel", "uViewProj", "uNormalMatrix", "uTexOffset", "uTexScale", "uColor", "uAlpha", "uEmission", "uTexture",
    "uUnlit", "uLightDir", "uLightColor", "uAmbient", "uCameraPos", "uFogOn", "uFogColor", "uFogStart", "uFogEnd"};
enum SpriteUniform { sViewProj, sCameraPos, sFogOn, sFogColor, sFogStart, sFogEnd };
inline const std::vector<const char*> kSpriteUniformNames = {"uViewProj", "uCameraPos", "uFogOn", "uFogColor", "uFogStart",
                                                      "uFogEnd"};

} // namespace engine::mesh_shaders
