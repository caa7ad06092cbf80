#include "framework/systeme/I_Handle.h"

#include <limits>

#include "platform/fichiers/Descripteur.h"

namespace ql {

namespace {

// Only a value that can be a descriptor is closed.
void FermerHandleDescripteur(THandle AHandle) {
  if (AHandle >= 0 && AHandle <= std::numeric_limits<int>::max()) platform::FermerDescripteur(static_cast<int>(AHandle));
}

}  // namespace

TObjHandle::~TObjHandle() { SetHandle(kHandleInvalide); }

void TObjHandle::SetHandle(THandle AHandle) {
  if (AHandle == FHandle) return;
  FermerHandleDescripteur(FHandle);
  FHandle = AHandle;
}

IPtr<IHandle> CreerHandle(THandle AHandle) { return Creer<TObjHandle>(AHandle); }

}  // namespace ql
