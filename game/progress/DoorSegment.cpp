/*
 * Registers the references that make up one chapter door under the field names that content uses
 * to fill them; nothing else happens here.
 */
#include "game/progress/DoorSegment.h"

#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"

namespace game {

void DoorSegment::Describe(engine::ClassBuilder<DoorSegment>& b) {
  b.Name("DoorSegment")
      .Field("door", &DoorSegment::door)
      .Field("lockDoor", &DoorSegment::lockDoor)
      .Field("prv", &DoorSegment::prv)
      .Field("label", &DoorSegment::label)
      .Field("chapreterNumber", &DoorSegment::chapreterNumber);
}

}  // namespace game
