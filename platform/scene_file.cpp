// Scene files: parsing, object building, field readers and reference resolution.
//  1. FieldSource and the field readers
//  2. building objects from JSON
//  3. the two entry points
#include "platform/scene_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/audio_clip.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/gui_style.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"

namespace engine {

using json = nlohmann::json;

// --- 1. FieldSource and the field readers ------------------------------------------------

struct BuildContext {
    // The file being read, put at the front of every SceneError raised while it is built.
    Engine& engine;
    std::string file;
    std::vector<GameObject*> created;                      // every object this file made
    // Each entry holds a pointer to this context and a reference to the field it fills, so
    // resolveAll has to run while both the context and the components are still in place.
    std::vector<std::function<void()>> resolvers;          // pass 2
};

// One JSON value together with where it stands in the file, handed to a readField overload. It is
// usually a temporary, so a reader that defers work must copy what it needs from it rather than
// keep the source itself.
class FieldSource {
public:
    FieldSource(const json& v, std::string place, BuildContext& ctx) : value(v), place(std::move(place)), ctx(ctx) {}
    // Does not return, so a reader can check with one line and carry on below as if the value were
    // right.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw SceneError(ctx.file + ": " + place + ": " + what);
    }
    // Only a reference: the parsed document must outlive the source. Both entry points keep it as
    // a local until building is over.
    const json& value;
    std::string place;
    BuildContext& ctx;
};

namespace {

// Numbers inside vectors and colours come through here too, which is why v is passed apart from s:
// s gives the place for the error, v the element being read.
float number(const FieldSource& s, const json& v)
{
    if (!v.is_number()) s.fail("expected a number, found " + v.dump());
    // Read as a double first and compared before narrowing: 1e39 fits a double but not a float,
    // and converting it would be undefined. The condition is negated so that a NaN would fail it
    // as well.
    const double d = v.get<double>();
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
        s.fail("the number " + v.dump() + " is out of range");
    return float(d);
}

// Runs in pass 2, when the names given by the file are set. Roots are tried before nested objects,
// and the file's own objects before the rest of the world, so a scene can reuse a name without
// catching a stranger.
GameObject* resolveName(BuildContext& ctx, const std::string& ref)
{
    // An empty name finds nothing, so readReference reports it as an error; a reference left empty
    // on purpose is written as null.
    if (ref.empty()) return nullptr;
    // A path from one of this file's roots ("turret/barrel"), then any object of the
    // file by name, then any object of the world by name.
    for (auto* o : ctx.created) {
        if (o->parent()) continue;
        // For "turret/barrel" the slash is at 6: the root must be called "turret", and "barrel" is
        // looked for under it. When that finds nothing the search moves on to the next root.
        const auto slash = ref.find('/');
        if (slash != std::string::npos && o->name() == ref.substr(0, slash))
            if (auto* hit = o->find(std::string_view(ref).substr(slash + 1))) return hit;
        if (o->name() == ref) return o;
    }
    for (auto* o : ctx.created)
        if (o->name() == ref) return o;
    // Unlike the loops above, Scene::find skips objects that are inactive or marked for
    // destruction, so a switched-off object can be referred to by name only from its own file.
    return ctx.engine.scene().find(ref);
}

} // namespace

void readField(const FieldSource& s, bool& out)
{
    if (!s.value.is_boolean()) s.fail("expected true or false, found " + s.value.dump());
    out = s.value.get<bool>();
}

// A number written with a fraction, even 3.0, is a floating-point value to the parser and is
// refused here.
void readField(const FieldSource& s, int& out)
{
    if (!s.value.is_number_integer()) s.fail("expected a whole number, found " + s.value.dump());
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, and
    // each is compared in its own type. 3000000000 is above 2147483647 and fails; read as a signed
    // 64-bit value, a huge unsigned one could wrap and pass.
    const bool fits = s.value.is_number_unsigned()
                          ? s.value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                          : s.value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                s.value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) s.fail("the whole number " + s.value.dump() + " is out of range");
    out = s.value.get<int>();
}

void readField(const FieldSource& s, float& out) { out = number(s, s.value); }

void readField(const FieldSource& s, std::string& out)
{
    if (!s.value.is_string()) s.fail("expected a text, found " + s.value.dump());
    out = s.value.get<std::string>();
}

void readField(const FieldSource& s, Vec2& out)
{
    if (!s.value.is_array() || s.value.size() != 2) s.fail("expected [x, y], found " + s.value.dump());
    out = {number(s, s.value[0]), number(s, s.value[1])};
}

void readField(const FieldSource& s, Vec3& out)
{
    if (!s.value.is_array() || s.value.size() != 3) s.fail("expected [x, y, z], found " + s.value.dump());
    out = {number(s, s.value[0]), number(s, s.value[1]), number(s, s.value[2])};
}

void readField(const FieldSource& s, Color& out)
{
    // Colours are written on the 0..255 scale, with optional opacity.
    if (!s.value.is_array() || (s.value.size() != 3 && s.value.size() != 4))
        s.fail("expected [r, g, b] or [r, g, b, a] on the 0..255 scale, found " + s.value.dump());
    // Missing opacity counts as 255, fully opaque: [255, 128, 0] becomes about (1, 0.5, 0, 1).
    // Nothing is clamped, so 510 gives 2.
    const float a = s.value.size() == 4 ? number(s, s.value[3]) : 255.f;
    out = {number(s, s.value[0]) / 255.f, number(s, s.value[1]) / 255.f, number(s, s.value[2]) / 255.f, a / 255.f};
}

// For element types whose reader finishes at once. The item is a local that is moved into the
// list, so a reader that keeps a reference to its target for pass 2 would be left dangling; object
// references use readReferenceList instead.
template <class T> static void readList(const FieldSource& s, std::vector<T>& out)
{
    if (!s.value.is_array()) s.fail("expected a list, found " + s.value.dump());
    // The file's list replaces what the field held before, it does not add to it.
    out.clear();
    for (size_t i = 0; i < s.value.size(); ++i) {
        T item{};
        // The index joins the place, so an error in the third element names ".../2".
        readField(FieldSource(s.value[i], s.place + "/" + std::to_string(i), s.ctx), item);
        out.push_back(std::move(item));
    }
}

void readField(const FieldSource& s, std::vector<int>& out) { readList(s, out); }
void readField(const FieldSource& s, std::vector<float>& out) { readList(s, out); }
void readField(const FieldSource& s, std::vector<std::string>& out) { readList(s, out); }
void readField(const FieldSource& s, std::vector<Vec3>& out) { readList(s, out); }

// Queues a reference by object name for pass 2, when every object exists; assign gets the object.
static void readReference(const FieldSource& s, std::function<void(GameObject*)> assign)
{
    // Null needs no lookup, so the field is cleared at once and nothing is queued.
    if (s.value.is_null()) {
        assign(nullptr);
        return;
    }
    if (!s.value.is_string()) s.fail("expected an object name, found " + s.value.dump());
    // The source is gone by the time the resolver runs. The closure therefore copies the name and
    // the place, and keeps a pointer to the context, which lives until the entry point returns.
    BuildContext* ctx = &s.ctx;
    s.ctx.resolvers.push_back([assign = std::move(assign), ctx, ref = s.value.get<std::string>(), place = s.place] {
        GameObject* o = resolveName(*ctx, ref);
        if (!o) throw SceneError(ctx->file + ": " + place + ": no object named \"" + ref + "\"");
        assign(o);
    });
}

// A list of references: each element is filled in place once its object is found.
template <class T> static void readReferenceList(const FieldSource& s, std::vector<T>& out)
{
    if (!s.value.is_array()) s.fail("expected a list, found " + s.value.dump());
    // Sized once, before anything is queued, because the resolvers write by index. Slots stay
    // empty until pass 2, and a null in the file keeps its slot: ["a", null] gives two entries,
    // the second empty.
    out.assign(s.value.size(), T{});
    for (size_t i = 0; i < s.value.size(); ++i)
        readReference(FieldSource(s.value[i], s.place + "/" + std::to_string(i), s.ctx),
                      [&out, i](GameObject* o) { out[i] = o; });
}

void readField(const FieldSource& s, GameObject*& out)
{
    // The closure writes through a reference to the caller's variable, so this must be given a
    // field that lasts until pass 2, not a local.
    readReference(s, [&out](GameObject* o) { out = o; });
}

void readField(const FieldSource& s, std::vector<GameObject*>& out) { readReferenceList(s, out); }

void readField(const FieldSource& s, ObjectHandle& out)
{
    readReference(s, [&out](GameObject* o) { out = o; });
}

void readField(const FieldSource& s, std::vector<ObjectHandle>& out) { readReferenceList(s, out); }

// Resources do not depend on the file's objects, so they are loaded during pass 1. A null clears
// the field, while a path that loads nothing stops the whole build with the place of the mistake.
template <class T, class Load> static void readResource(const FieldSource& s, std::shared_ptr<T>& out, Load load)
{
    if (s.value.is_null()) {
        out = nullptr;
        return;
    }
    if (!s.value.is_string()) s.fail("expected a resource path, found " + s.value.dump());
    out = load(s.value.get<std::string>());
    if (!out) s.fail("no resource \"" + s.value.get<std::string>() + "\"");
}

void readField(const FieldSource& s, std::shared_ptr<AudioClip>& out)
{
    readResource(s, out, [&](const std::string& p) { return s.ctx.engine.resources().clip(p); });
}

void readField(const FieldSource& s, std::vector<std::shared_ptr<AudioClip>>& out) { readList(s, out); }

void readField(const FieldSource& s, std::shared_ptr<Font>& out)
{
    readResource(s, out, [&](const std::string& p) { return s.ctx.engine.resources().font(p); });
}

void readField(const FieldSource& s, std::shared_ptr<Texture>& out)
{
    readResource(s, out, [&](const std::string& p) { return s.ctx.engine.resources().texture(p); });
}

void readField(const FieldSource& s, std::shared_ptr<Material>& out)
{
    readResource(s, out, [&](const std::string& p) { return s.ctx.engine.resources().material(p); });
}

// --- 2. building objects from JSON -------------------------------------------------------

namespace {

// A key the file format does not know is a mistake in the file, never silently ignored.
void requireKnownKeys(const json& obj, std::initializer_list<const char*> known, const std::string& place,
                      const BuildContext& ctx)
{
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            throw SceneError(ctx.file + ": " + place + ": unknown key \"" + it.key() + "\"");
}

// The key must be present: reading a missing key from a const json object is undefined, so callers
// ask contains first.
Vec3 vec3At(const json& obj, const char* key, const std::string& place, BuildContext& ctx)
{
    Vec3 v;
    readField(FieldSource(obj[key], place + "/" + key, ctx), v);
    return v;
}

void buildInto(GameObject& o, const json& node, const std::string& place, BuildContext& ctx);

// Deeper object trees than this (a prefab inside a prefab inside …) are a mistake in the files.
constexpr int kMaxObjectDepth = 64;

// Each entry adds a component of its own. Nothing here looks for one that a prefab already put on
// the object, so an entry cannot be used to change a prefab's component.
void buildComponents(GameObject& o, const json& list, const std::string& place, BuildContext& ctx)
{
    if (!list.is_array()) throw SceneError(ctx.file + ": " + place + ": expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        const std::string cplace = place + "/" + std::to_string(i);
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw SceneError(ctx.file + ": " + cplace + ": a component needs a \"type\"");
        const std::string type = cj["type"].get<std::string>();
        // Looked up before the component is added, so an unknown type fails with its place and
        // leaves no component behind.
        const FieldTable* fields = ctx.engine.registry().fields(type);
        if (!fields) throw SceneError(ctx.file + ": " + cplace + ": unknown component type \"" + type + "\"");
        Component* c = o.addComponent(type);
        // The parser's objects iterate in sorted key order, not in the order written, so a setter
        // must not count on another field having been set first because the file lists it first.
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (it.key() == "type") continue;
            const std::string fplace = cplace + "/" + it.key();
            // Common to components of any type, so it is handled here and is not looked up in the
            // type's field table.
            if (it.key() == "enabled") {
                bool on = true;
                readField(FieldSource(it.value(), fplace, ctx), on);
                c->setEnabled(on);
                continue;
            }
            const FieldTable::Setter* set = fields->find(it.key());
            if (!set) throw SceneError(ctx.file + ": " + fplace + ": " + type + " has no field \"" + it.key() + "\"");
            (*set)(*c, FieldSource(it.value(), fplace, ctx));
        }
    }
}

// Fills one object from its node and recurses into its children. The order matters: the prefab
// lays down the content first, and the node's own keys are applied over it.
void buildInto(GameObject& o, const json& node, const std::string& place, BuildContext& ctx)
{
    if (!node.is_object()) throw SceneError(ctx.file + ": " + place + ": expected an object");
    int depth = 0;
    // Counted up the real parent chain rather than by recursion within one file, so levels added
    // by nested prefabs count too. A root has depth 0; an object with 64 ancestors is refused.
    for (const GameObject* up = o.parent(); up; up = up->parent()) ++depth;
    if (depth >= kMaxObjectDepth)
        throw SceneError(ctx.file + ": " + place + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                         " levels (prefabs included)");
    // Recorded before the prefab is built. Objects a JSON prefab makes inside go into that
    // prefab's own context, not into this list.
    ctx.created.push_back(&o);
    if (node.contains("prefab")) {
        if (!node["prefab"].is_string()) throw SceneError(ctx.file + ": " + place + "/prefab: expected a path");
        const std::string path = node["prefab"].get<std::string>();
        Resources& res = ctx.engine.resources();
        const auto& building = res.prefabsBeingBuilt();
        // Must come before res.buildInto, which would otherwise go round the cycle. With "a" and
        // "b" being built and "a" asked for again, the chain reads "a" includes "b" includes "a".
        if (std::find(building.begin(), building.end(), path) != building.end()) {
            std::string chain;
            for (const auto& b : building) chain += "\"" + b + "\" includes ";
            throw SceneError(ctx.file + ": " + place + "/prefab: prefab \"" + path + "\" includes itself (" + chain +
                             "\"" + path + "\")");
        }
        if (!res.buildInto(path, o))
            throw SceneError(ctx.file + ": " + place + "/prefab: no prefab \"" + path + "\"");
    }
    requireKnownKeys(node, {"name", "tag", "active", "position", "rotation", "scale", "components", "children", "prefab"},
                     place, ctx);
    // Without a name here the object keeps the one it has, from createObject or from the prefab.
    if (node.contains("name")) {
        std::string n;
        readField(FieldSource(node["name"], place + "/name", ctx), n);
        o.setName(n);
    }
    if (node.contains("tag")) {
        std::string t;
        readField(FieldSource(node["tag"], place + "/tag", ctx), t);
        o.setTag(t);
    }
    // Only what the file gives: a prefab's own pose stays exact where the scene says nothing.
    if (node.contains("position")) o.setLocalPosition(vec3At(node, "position", place, ctx));
    if (node.contains("rotation")) o.setLocalEulerAngles(vec3At(node, "rotation", place, ctx));
    if (node.contains("scale")) o.setLocalScale(vec3At(node, "scale", place, ctx));
    if (node.contains("components")) buildComponents(o, node["components"], place + "/components", ctx);
    // Children are added beside those a prefab made; they are not matched by name.
    if (node.contains("children")) {
        const json& kids = node["children"];
        if (!kids.is_array()) throw SceneError(ctx.file + ": " + place + "/children: expected a list");
        for (size_t i = 0; i < kids.size(); ++i) {
            // The parent is given at creation so that the depth count in buildInto sees the whole
            // chain. The name is a placeholder until the child's node supplies one.
            GameObject* ch = ctx.engine.scene().createObject("GameObject", &o);
            buildInto(*ch, kids[i], place + "/children/" + std::to_string(i), ctx);
        }
    }
    // Applied last, once the object's components and children are in place.
    if (node.contains("active")) {
        bool on = true;
        readField(FieldSource(node["active"], place + "/active", ctx), on);
        o.setActive(on);
    }
}

// Deeper than this a file is refused before anything recurses into it; the game's own
// files nest a dozen levels at most.
constexpr int kMaxNesting = 64;

// Turns a byte offset into "line:column", both counted from 1. For offset 4 in a text of "{", a
// line break and "  x", the result is 2:3. Columns count bytes, so a letter of two bytes in UTF-8
// moves the column by two. An offset past the end stops at the end.
std::string lineAndColumn(const std::string& text, size_t byte)
{
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// What the parser would choke on, found with its place: nesting too deep for the parser and
// the builder to walk, and numbers beyond the range of a double (the parser throws no place
// for those). The rest of the syntax is the parser's to check.
void prescan(const std::string& text, const std::string& file)
{
    // A plain loop with a counter, so the depth check itself uses no stack however deep the file
    // nests.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Brackets and digits inside a text mean nothing here. A backslash makes the next
        // character ordinary, so an escaped quote does not end the text.
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // The 64th open bracket is still accepted, the 65th is refused.
            if (++depth > kMaxNesting)
                throw SceneError(file + ":" + lineAndColumn(text, i) + ": nested deeper than " + std::to_string(kMaxNesting) +
                                 " levels");
        } else if (ch == ']' || ch == '}') {
            // May drop below zero on a stray closing bracket; the parser reports that one.
            --depth;
        } else if (ch == '-' || (ch >= '0' && ch <= '9')) {
            // Takes every character that could belong to a number, without checking the form. A
            // token such as 1-2 passes, since strtod reads only its start, and is left for the
            // parser to refuse.
            size_t end = i;
            while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos)
                ++end;
            const std::string token = text.substr(i, end - i);
            // strtod sets errno on a range error but does not clear it on success, so an older
            // value would be mistaken for one.
            errno = 0;
            const double value = std::strtod(token.c_str(), nullptr);
            // ERANGE also covers numbers too small to hold. Only overflow is refused: 1e400
            // becomes infinite and fails, 1e-400 passes.
            if (errno == ERANGE && std::isinf(value))
                throw SceneError(file + ":" + lineAndColumn(text, i) + ": the number " + token + " is out of range");
            // Stops on the token's last character, because the loop's own ++i then steps past it.
            // The token has at least one character, so i never moves back.
            i = end - 1;
        }
    }
}

json parseFile(const std::filesystem::path& file)
{
    // Binary mode keeps line ends as they are, so the parser's byte offsets match the text that
    // lineAndColumn counts through.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Has to come before the parser, so that a file nested too deep is refused before anything
    // recurses into it.
    prescan(text, file.string());
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        std::string what = e.what();
        // The library puts its own exception id in front of the message; the text is kept from
        // "parse error" on.
        const auto cut = what.find("parse error");
        if (cut != std::string::npos) what = what.substr(cut);
        // The parser counts bytes from 1 and lineAndColumn from 0. A byte of 0 is kept at 0, since
        // subtracting would wrap round to a huge offset.
        throw SceneError(file.string() + ":" + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what);
    } catch (const json::exception& e) {
        // Other library errors carry no byte offset, so only the file is named. The parse_error
        // handler has to stand first, as that type derives from this one.
        throw SceneError(file.string() + ": " + e.what());
    }
}

// Pass 2. Resolvers run in the order they were queued, and the first name that cannot be found
// throws and leaves the later ones unrun.
void resolveAll(BuildContext& ctx)
{
    for (auto& r : ctx.resolvers) r();
    ctx.resolvers.clear();
}

// The scene's look (sky, sunlight and fog) and whether bots find routes on its ground. Everything
// not given keeps the engine's defaults.
void readSettings(const json& s, BuildContext& ctx)
{
    if (!s.is_object()) throw SceneError(ctx.file + ": /settings: expected an object");
    Engine& e = ctx.engine;
    // A reference into the engine: each value takes effect as it is read, so an error further on
    // leaves the earlier ones changed.
    WorldLook& look = e.worldLook;
    // Leaves the target untouched when the key is absent, which is how a settings block can give
    // just a few values.
    const auto read = [&](const json& obj, const char* key, const std::string& at, auto& out) {
        if (obj.contains(key)) readField(FieldSource(obj[key], at + "/" + key, ctx), out);
    };
    requireKnownKeys(s, {"fog", "fogColor", "fogStart", "fogEnd", "sky", "light", "navigation"}, "/settings", ctx);
    read(s, "fog", "/settings", e.fogEnabled);
    read(s, "navigation", "/settings", e.sceneNavigation);
    read(s, "fogColor", "/settings", look.fogColor);
    read(s, "fogStart", "/settings", look.fogStart);
    read(s, "fogEnd", "/settings", look.fogEnd);
    read(s, "sky", "/settings", look.sky);
    if (s.contains("light")) {
        const json& l = s["light"];
        if (!l.is_object()) throw SceneError(ctx.file + ": /settings/light: expected an object");
        requireKnownKeys(l, {"direction", "color", "intensity", "ambient"}, "/settings/light", ctx);
        read(l, "direction", "/settings/light", look.lightDirection);
        read(l, "color", "/settings/light", look.lightColor);
        read(l, "intensity", "/settings/light", look.lightIntensity);
        read(l, "ambient", "/settings/light", look.ambient);
    }
    // Checked after both are read, because a file may give one and inherit the other. Equal
    // distances are refused too. A start of 50 with an end of 20 is reported and the end becomes
    // 51.
    if (!(look.fogEnd > look.fogStart)) {
        std::cerr << "zolt: " << ctx.file << ": /settings: fogEnd must lie beyond fogStart; the fog ends "
                  << look.fogStart + 1 << " units out\n";
        look.fogEnd = look.fogStart + 1;
    }
    // A vector this short has no usable direction. Otherwise the length is kept as written:
    // nothing is normalised here.
    if (glm::length(look.lightDirection) < 1e-6f) {
        std::cerr << "zolt: " << ctx.file << ": /settings/light/direction: a zero direction; the light falls straight down\n";
        look.lightDirection = {0, -1, 0};
    }
}

} // namespace

// --- 3. the two entry points -------------------------------------------------------------

std::vector<GameObject*> SceneFile::load(Engine& engine, const std::filesystem::path& file)
{
    // Parsed in full before anything is touched, so a file with a syntax error creates no objects
    // and changes no settings.
    const json doc = parseFile(file);
    BuildContext ctx{engine, file.string(), {}, {}};
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw SceneError(ctx.file + ": expected an object with a list \"objects\"");
    if (doc.contains("settings")) readSettings(doc["settings"], ctx);
    std::vector<GameObject*> roots;
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = engine.scene().createObject("GameObject");
        roots.push_back(o);
        // The place follows the path through the document, so a mistake deep in a scene reads like
        // "/objects/3/children/0/position".
        buildInto(*o, objects[i], "/objects/" + std::to_string(i), ctx);
    }
    // Only now does every object of the file exist, so a reference may point forward to one listed
    // later.
    resolveAll(ctx);
    // Waking comes last so that awake and onEnable find their references filled and the file's
    // other objects built. Roots wake in file order, each with its whole subtree, so an early
    // root's hooks run before later roots have woken.
    for (auto* r : roots) engine.scene().wake(r);
    // The scene owns these objects; the pointers hold only until the objects are destroyed.
    return roots;
}

// Fills an object the caller already made and does not wake it. References are resolved before
// returning, so a name not found in the prefab itself can match only world objects that exist by
// then, not ones an enclosing scene file creates later.
void SceneFile::buildPrefab(Engine& engine, const std::filesystem::path& file, GameObject& root)
{
    const json doc = parseFile(file);
    BuildContext ctx{engine, file.string(), {}, {}};
    buildInto(root, doc, "", ctx);
    resolveAll(ctx);
}

// A light reading of a scene that needs no engine and creates no objects. It sees the top-level
// objects only and what their nodes say themselves: prefabs are named but not opened, and children
// are not visited. Entries of the wrong type are passed over, though a file that cannot be read or
// parsed still throws.
std::vector<SceneFile::OutlineObject> SceneFile::outline(const std::filesystem::path& file)
{
    const json doc = parseFile(file);
    std::vector<OutlineObject> out;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return out;
    auto vec3 = [](const json& v) -> std::optional<Vec3> {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return std::nullopt;
        return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    };
    for (const json& o : doc["objects"]) {
        if (!o.is_object()) continue;
        OutlineObject item;
        if (o.contains("name") && o["name"].is_string()) item.name = o["name"].get<std::string>();
        if (o.contains("tag") && o["tag"].is_string()) item.tag = o["tag"].get<std::string>();
        if (o.contains("prefab") && o["prefab"].is_string()) item.prefab = o["prefab"].get<std::string>();
        // A missing or malformed position leaves the item's initial value.
        if (o.contains("position"))
            if (auto p = vec3(o["position"])) item.position = *p;
        if (o.contains("components") && o["components"].is_array())
            for (const json& c : o["components"]) {
                if (!c.is_object()) continue;
                // Taken from a component of any type that has the key. When several have it, the
                // last valid one wins, and the same holds for targetPos.
                if (c.contains("team") && c["team"].is_number_integer()) item.team = c["team"].get<int>();
                if (c.contains("targetPos"))
                    if (auto t = vec3(c["targetPos"])) item.target = t;
            }
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace engine
