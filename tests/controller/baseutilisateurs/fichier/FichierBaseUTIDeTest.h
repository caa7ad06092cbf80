// Test helper: a user base on a real user-profiles file, "Planning.profils"
// in a temporary folder, through the user base's own file layer and
// formatter classes, and small tools to patch a written file's header
// (writer product, data version) and to find its parameters section.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/netdonnees/NetException.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::tests {

using TOctetsFichierUTI = std::vector<uint8_t>;

// The test instantiator with the user base's formatter classes, so that
// each base it makes gets the user-profiles file layer, its keys wrapped by
// the test certificates' secret-wrapping service; each base writes 10.0.0.1
// as PQL_KX and accepts AProduitsAcceptes besides.
class TInstanciateurBaseUTIFichierDeTest : public TInstanciateurBaseUTIDeTest {
 public:
  explicit TInstanciateurBaseUTIFichierDeTest(uint32_t AProduitsAcceptes = 0)
      : TInstanciateurBaseUTIDeTest(nullptr, nullptr), FProduitsAcceptes(AProduitsAcceptes) {}
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(FSourceSecret);
  }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {GOF_LectureEcriture}; }
  IPtr<TNetBaseUTI> Instancier() {
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    InstancierBase(0, base, netBase);
    IPtr<TNetBaseUTI> netBaseUTI(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    TNetBaseUTI::DefinirProduitEtVersion(*netBaseUTI, PQL_KX, 1, FProduitsAcceptes);
    return netBaseUTI;
  }

 private:
  uint32_t FProduitsAcceptes;
  IPtr<IInterface> FSourceSecret = IPtr<IInterface>(Creer<test::TEnveloppeDeTest>());
};

// The file object of a user base made by TInstanciateurBaseUTIFichierDeTest.
inline TNetFichierParametresUtilisateurs& FichierProfils(TNetBaseUTI& ABase) {
  auto* fichier = dynamic_cast<TNetFichierParametresUtilisateurs*>(ABase.GetFichier().Get());
  EXPECT_NE(fichier, nullptr);
  return *fichier;
}

// The text of AResultat and of all its sub-results, one per line.
inline String TexteResultatsUTI(const IPtr<IResultat>& AResultat) {
  if (!AResultat) return String();
  String texte = AResultat->GetTexte();
  for (const IPtr<IResultat>& sous : AResultat->GetSousResultats()) texte += u"\n" + TexteResultatsUTI(sous);
  return texte;
}

// "Planning.profils" in a temporary folder.
struct TFichierProfilsDeTest {
  TDossierTemporaireTest Dossier;
  std::filesystem::path Chemin = Dossier.Chemin() / "Planning.profils";
  String Nom = Utf8VersString(Chemin.string());

  // A new file holding ABase, which stays loaded on it.
  void Creer(TNetBaseUTI& ABase) { CreerNetBaseNeuve(ABase, FichierProfils(ABase), Nom, {}, nullptr, nullptr, false); }
  // ABase read from the file.
  [[nodiscard]] IPtr<IResultat> Ouvrir(TNetBaseUTI& ABase) {
    return LireBaseDepuisFichiers(ABase, FichierProfils(ABase), Nom, {}, false);
  }

  // What an open of ABase that fails says: the exception's message, then
  // for an abandoned read the text of the errors it gathered; empty when
  // the open succeeds.
  String EchecOuverture(TNetBaseUTI& ABase) {
    try {
      static_cast<void>(Ouvrir(ABase));
    } catch (EExceptionAbandonLecture& e) {
      return e.Message() + u"\n" + TexteResultatsUTI(e.GetResultat());
    } catch (const Exception& e) {
      return e.Message();
    }
    return String();
  }

  TOctetsFichierUTI Lire() const { return test::OctetsFichier(Chemin); }
  void Ecrire(const TOctetsFichierUTI& AOctets) const {
    std::ofstream(Chemin, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
  }
};

// Header offsets of a file of header sub-version 6: the signature word, the
// file version and sub-version bytes, the writer product, kind and country
// (4 bytes each), then the data version (its count, then each number).
inline constexpr size_t kPositionProduitEnteteUTI = 4;
inline constexpr size_t kPositionVersionEnteteUTI = 16;

inline void EcrireEntier32UTI(TOctetsFichierUTI& AOctets, size_t APosition, uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) AOctets[APosition + i] = static_cast<uint8_t>(AValeur >> (8 * i));
}
inline uint32_t LireEntier32UTI(const TOctetsFichierUTI& AOctets, size_t APosition) {
  uint32_t valeur = 0;
  for (int i = 3; i >= 0; --i) valeur = valeur << 8 | AOctets[APosition + i];
  return valeur;
}

// Replaces the header's four-number data version by AVersion (four numbers).
inline void ChangerVersionEnteteUTI(TOctetsFichierUTI& AOctets, const std::vector<uint32_t>& AVersion) {
  ASSERT_EQ(LireEntier32UTI(AOctets, kPositionVersionEnteteUTI), 4u);
  ASSERT_EQ(AVersion.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EcrireEntier32UTI(AOctets, kPositionVersionEnteteUTI + 4 + 4 * i, AVersion[i]);
}

// The position of the parameters section's size (after its "PARAM" tag).
inline size_t PositionTailleParametresUTI(const TOctetsFichierUTI& AOctets) {
  const uint8_t marque[] = {5, 0, 0, 0, 'P', 'A', 'R', 'A', 'M'};
  for (size_t i = 0; i + sizeof marque + 4 <= AOctets.size(); ++i)
    if (std::memcmp(AOctets.data() + i, marque, sizeof marque) == 0) return i + sizeof marque;
  ADD_FAILURE() << "no PARAM section";
  return 0;
}

}  // namespace ql::tests
