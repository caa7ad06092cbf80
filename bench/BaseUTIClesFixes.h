// User bases on the user-profiles file layer for benchmarks and fuzz
// targets, whose keys come from the fixed-key wrapping service
// (bench/EnveloppeClesFixes.h): a base created so enciphers its blocks and
// values with those keys, and any file it reads is deciphered with them.
// Tests whose processes each hold a base that must read the other's
// enciphered values take them too.
//
//   const IPtr<TNetBaseUTI> base = bench::NouvelleBaseUTIClesFixes();
//   CreerNetBaseNeuve(*base, bench::FichierProfilsDe(*base), nom, {}, nullptr, nullptr, false);
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "bench/EnveloppeClesFixes.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::bench {

// Makes user bases on the user-profiles file layer with the fixed keys,
// opened for reading and writing, never published; each writes 10.0.0.1 as
// PQL_KX. With ASessions, each base reads its current session from that
// manager.
class TInstanciateurBaseUTIClesFixes : public TInstanciateurBaseUTIDeTest {
 public:
  explicit TInstanciateurBaseUTIClesFixes(IPtr<IGestionSessionsUtilisateurs> ASessions = nullptr)
      : TInstanciateurBaseUTIDeTest(std::move(ASessions), nullptr) {}
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(FSourceSecret);
  }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {GOF_LectureEcriture}; }
  IPtr<TNetBaseUTI> Instancier() {
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    InstancierBase(0, base, netBase);
    IPtr<TNetBaseUTI> netBaseUTI(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    TNetBaseUTI::DefinirProduitEtVersion(*netBaseUTI, PQL_KX, 1, 0);
    return netBaseUTI;
  }

 private:
  IPtr<IInterface> FSourceSecret = IPtr<IInterface>(Creer<TEnveloppeClesFixes>());
};

inline IPtr<TNetBaseUTI> NouvelleBaseUTIClesFixes() { return Creer<TInstanciateurBaseUTIClesFixes>()->Instancier(); }

// The file object of such a base.
inline TNetFichierParametresUtilisateurs& FichierProfilsDe(TNetBaseUTI& ABase) {
  return *dynamic_cast<TNetFichierParametresUtilisateurs*>(ABase.GetFichier().Get());
}

}  // namespace ql::bench
