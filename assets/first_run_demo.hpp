#pragma once
// "prefabs/firstRunDemo": the little 3D scene the first-run tutorial draws its first page over,
// the two starting vehicles on their stands, the hover under the left column and the tank under
// the right one, seen from the menu camera it hangs below.
namespace engine {
class Resources;
}

// Makes the demo known to the resources by path.
void addFirstRunDemo(engine::Resources& resources);
