/*
 * Finds which loaded module holds an address. ModuleDeLAdresse walks the loader's list with
 * dl_iterate_phdr, and ExaminerModule tests each module's segments and records the match in a
 * TRecherche shared through the context pointer. The path is cut to its file name at the end.
 */
#include "platform/systeme/ModulesCharges.h"

#include <link.h>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"

namespace ql::platform {

namespace {

struct TRecherche {
  uintptr_t Adresse = 0;
  bool Trouve = false;
  bool Programme = false;  // the main program, which the loader leaves unnamed
  std::string Chemin;
  uintptr_t Base = 0;
};

// Called by dl_iterate_phdr: 0 goes on to the next module, 1 ends the walk.
int ExaminerModule(dl_phdr_info* AInfo, size_t, void* AContexte) {
  auto& recherche = *static_cast<TRecherche*>(AContexte);
  bool contient = false;
  uintptr_t debut = UINTPTR_MAX;
  for (ElfW(Half) i = 0; i < AInfo->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = AInfo->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const uintptr_t adresse = AInfo->dlpi_addr + segment.p_vaddr;
    const uintptr_t alignement = segment.p_align > 1 ? segment.p_align : 1;
    // The base is the lowest segment start rounded down to its alignment (0x1234 at 0x1000 gives
    // 0x1000), so the loop goes on after a match.
    if (adresse - adresse % alignement < debut) debut = adresse - adresse % alignement;
    // Subtracting after the comparison avoids an end address that could wrap; the end itself is
    // outside.
    if (recherche.Adresse >= adresse && recherche.Adresse - adresse < segment.p_memsz) contient = true;
  }
  if (!contient) return 0;
  recherche.Trouve = true;
  recherche.Programme = AInfo->dlpi_name == nullptr || AInfo->dlpi_name[0] == '\0';
  if (!recherche.Programme) recherche.Chemin = AInfo->dlpi_name;
  recherche.Base = debut;
  return 1;
}

std::string NomSansDossier(const std::string& AChemin) {
  const size_t separateur = AChemin.rfind('/');
  return separateur == std::string::npos ? AChemin : AChemin.substr(separateur + 1);
}

}  // namespace

std::optional<TAdresseDansModule> ModuleDeLAdresse(const void* AAdresse) {
  if (AAdresse == nullptr) return std::nullopt;
  TRecherche recherche;
  recherche.Adresse = reinterpret_cast<uintptr_t>(AAdresse);
  dl_iterate_phdr(&ExaminerModule, &recherche);
  if (!recherche.Trouve) return std::nullopt;
  if (recherche.Programme) {
    // Read outside the loader's lock taken during the walk.
    try {
      recherche.Chemin = CheminExecutable();
    } catch (const ErreurPlateforme&) {
      // Without a path the name stays empty, but the base is still answered.
      recherche.Chemin.clear();
    }
  }
  return TAdresseDansModule{NomSansDossier(recherche.Chemin), recherche.Base};
}

}  // namespace ql::platform
