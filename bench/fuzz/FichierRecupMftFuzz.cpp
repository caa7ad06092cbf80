// Fuzz target of the store's recovery-file reader: hostile bytes decoded as a
// recovery file. Every failure must be an exception of the class library; a
// crash, a sanitizer report, a leak or an allocation beyond the input's size
// is a fault. Seeds: recovery files of one and of two groups written by the
// store's own encoder, each as a commit writes it. Built and run by
// scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "data/monofichier/FichierMonoFichier.h"
#include "framework/base/Exception.h"

namespace {

// A recovery file as a commit writes it: the header of a file of one header
// block and ANbBlocs content blocks of identifier 1, then that content.
ql::TypeFichierRecupMft RecupGraineMft(int32_t ANbBlocs) {
  constexpr int32_t kRevision = 1;
  std::vector<ql::TypeInfoBlocMft> infos(static_cast<size_t>(1 + ANbBlocs));
  infos[0].Revision = kRevision;
  ql::TypeGroupeBlocsMft contenu{1, kRevision, ql::ggbAjout, {}, {}, {}};
  for (int32_t p = 1; p <= ANbBlocs; ++p) {
    ql::TypeBlocMft& bloc = contenu.Blocs.emplace_back();
    bloc.fill(static_cast<uint8_t>(p));
    contenu.Empreintes.push_back(ql::CalculerEmpreinte(bloc, p));
    contenu.Positions.push_back(p);
    infos[static_cast<size_t>(p)] = {1, p < ANbBlocs ? p + 1 : 0, p - 1, kRevision, contenu.Empreintes.back()};
  }
  ql::TypeFichierRecupMft recup{kRevision, 1 + ANbBlocs, {}};
  recup.Groupes.push_back(ql::ConstruireGroupeEnteteMft(infos, {true}, kRevision));
  if (ANbBlocs > 0) recup.Groupes.push_back(std::move(contenu));
  return recup;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"un-groupe", ql::EncoderFichierRecupMft(RecupGraineMft(0))},
                           {"deux-groupes", ql::EncoderFichierRecupMft(RecupGraineMft(2))}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  try {
    ql::DecoderFichierRecupMft({AData, ATaille});
  } catch (const ql::Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
