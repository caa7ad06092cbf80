// Fuzz target of the store's recovery-file reader: hostile bytes decoded as a
// recovery file. Every failure must be an exception of the class library; a
// crash, a sanitizer report, a leak or an allocation beyond the input's size
// is a fault. Seeds: recovery files of one and of two groups written by the
// store's own encoder. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>

#include "bench/fuzz/GrainesFuzz.h"
#include "data/FichierMonoFichier.h"
#include "framework/base/Exception.h"

namespace {

ql::TypeGroupeBlocsMft GroupeGraineMft(int32_t AIdent, int32_t APosition, uint8_t AOctet) {
  ql::TypeGroupeBlocsMft groupe{AIdent, 1, AIdent == 0 ? ql::ggbEntete : ql::ggbAjout, {}, {}, {}};
  ql::TypeBlocMft bloc{};
  bloc.fill(AOctet);
  groupe.Blocs.push_back(bloc);
  groupe.Empreintes.push_back(ql::CalculerEmpreinte(bloc, APosition));
  groupe.Positions.push_back(APosition);
  return groupe;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::TypeFichierRecupMft un{1, 2, {GroupeGraineMft(0, 0, 0)}};
  ql::TypeFichierRecupMft deux{2, 3, {GroupeGraineMft(0, 0, 0), GroupeGraineMft(1, 2, 7)}};
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"un-groupe", ql::EncoderFichierRecupMft(un)}, {"deux-groupes", ql::EncoderFichierRecupMft(deux)}});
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
