// What the tests of the web projects and their spaces share: a virtual file
// of fixed text, the text of a served stream, the lines of a message list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/base/ListeChaines.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql::test {

// A virtual file of fixed text and version; notes the module names it was
// last given.
class TFichierVirtuelFixe final : public TImplemente<TObjetInterfacable, IFichierVirtuelProjetHttp> {
 public:
  TFichierVirtuelFixe(String ANom, String AContenu, String ACRC, bool AActif = true)
      : TImplemente(true), FNom(std::move(ANom)), FContenu(std::move(AContenu)), FCRC(std::move(ACRC)), FActif(AActif) {}
  String GetNom() override { return FNom; }
  String GetContenu(uint32_t, const String&, const TListeFichiersTraduction& AListe) override {
    DerniereListe = AListe;
    return FContenu;
  }
  String GetCRC(uint32_t, const String&, const TListeFichiersTraduction&) override { return FCRC; }
  bool EstActif() override { return FActif; }
  void ViderCache() override {}
  TListeFichiersTraduction DerniereListe;

 private:
  const String FNom;
  const String FContenu;
  const String FCRC;
  const bool FActif;
};

// The whole text of a served stream: a non-empty one starts with the UTF-8
// byte-order mark, which is dropped.
inline String TexteFluxServi(TStream& AFlux) {
  const int64_t taille = AFlux.GetSize();
  std::string octets(static_cast<size_t>(taille), '\0');
  AFlux.Seek(0, soBeginning);
  if (taille > 0) AFlux.Read(octets.data(), taille);
  if (octets.empty()) return {};
  EXPECT_TRUE(octets.starts_with("\xEF\xBB\xBF"));
  return Utf8VersString(std::string_view(octets).substr(3));
}

inline std::vector<String> LignesListe(const TStringList& AListe) {
  std::vector<String> lignes;
  for (int i = 0; i < AListe.Count(); ++i) lignes.push_back(AListe[i]);
  return lignes;
}

}  // namespace ql::test
