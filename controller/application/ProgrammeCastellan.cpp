// The controller's program: the memory manager's settings, the version its
// build stamped, the French catalogue beside it, the command line's help,
// version or refusal, else one application object made from the command
// line. A stop signal received before the application handles them is held
// from the program's load and handled once it does: a service stopped as it
// starts still stops the orderly way.
#include "controller/application/InstancierApplication.h"
#include "controller/application/LigneDeCommandeCastellan.h"
#include "framework/application/ChangementDeLangue.h"
#include "framework/application/VersionFichier.h"
#include "framework/base/Exception.h"
#include "platform/boucle/SignauxArretPrecoces.h"
#include "platform/systeme/GestionnaireMemoire.h"
#include "platform/systeme/NoteVersionElf.h"

QL_RETENIR_SIGNAUX_ARRET_AU_CHARGEMENT()

int main() {
  ql::platform::ConfigurerGestionnaireMemoire();
  ql::DefinirVersionExecutable(ql::TypeVersion::Create(
      {ql::platform::kVersionProgramme[0], ql::platform::kVersionProgramme[1], ql::platform::kVersionProgramme[2],
       ql::platform::kVersionProgramme[3]}));
  try {
    // Without a catalogue the application's start-up check reports it.
    ql::ChargerModuleLangue();
  } catch (const ql::Exception&) {
  }
  // Before anything starts: a misspelt switch must not start the controller
  // on its defaults.
  if (const std::optional<int32_t> reponse = ql::RepondreLigneDeCommandeCastellan()) return *reponse;
  return ql::ExecuterPointEntree([] { return ql::InstancierApplication(); });
}
