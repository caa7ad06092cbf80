// The user base's secondary servers (web servers, web-service servers,
// relays, data-exchange clients), each attached to one data server: the
// least of the table that the planning-server list reads.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/Types_BaseUtilisateurs.h"
#include "data/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

struct TypeServeurSecondaire {
  uint32_t Ident = 0;
  String NomPublie;
  TypeGenreServeurSecondaire Genre = GSS_ServeurHttp;
  uint32_t NumeroServeurDonnees = 0;  // never 0 in the table
  TypeEtatServeur Etat = ES_Arrete;
};
QL_ARTICLE(TypeServeurSecondaire, Ident, NomPublie, Genre, NumeroServeurDonnees, Etat)

class TXiServeurSecondaire : public TXiClientServeur<TypeServeurSecondaire> {
  QL_CLASSE(TXiServeurSecondaire, TXiClientServeur_)

 public:
  // A unique index on (NumeroServeurDonnees, Genre, NomPublie); the
  // data-servers table is kept for the reference (not owned).
  explicit TXiServeurSecondaire(TXiClientServeur_* ATableServeursDonnees);

  // Every secondary server belongs to a live data server.
  void DeclarerReferencements() override;
  // The secondary servers of a data server, in the order of the key index.
  std::vector<uint32_t> GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const;

 private:
  TXiClientServeur_* FTableServeursDonnees;
  TIndexComparaison_* FIndexCle;
};

}  // namespace ql
