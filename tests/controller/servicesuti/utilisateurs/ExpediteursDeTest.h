// Test helper: a recording stand-in of the sender-information service (on
// the recorder of CascadeUtilisateurDeTest.h), to register in a user base's
// services beside the service under test. Each call is written into the
// shared journal of TEtatServicesVoisinsGroupes with the transaction that
// was open ("Informations.SupprimerTableau([5;6;], #0) T0"); SupprimerTableau
// then deletes the records as the real service would, raises instead when
// Echec names it, or answers a failed result without deleting when
// ResultatEchec is set.
//
//   test::TEtatServicesVoisinsGroupes voisins{banc.Base};
//   static_cast<void>(CreerService<test::TServiceInformationsExpediteurDeTest>(banc.Services, &voisins));
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/controller/servicesuti/groupes/ServicesGroupesDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/CascadeUtilisateurDeTest.h"

namespace ql::test {

class TServiceInformationsExpediteurDeTest
    : public TServiceVoisinGroupesDeTest<IServiceInformationsExpediteur, TServiceInformationsExpediteurEnregistreur> {
 public:
  TServiceInformationsExpediteurDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "Informations") {}

  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ANumeros,
                                                 TypeOptionOperationTableau AOption) override {
    static_cast<void>(TServiceInformationsExpediteurEnregistreur::SupprimerTableau(ANumeros, AOption));
    if (ResultatEchec) return ResultatDeTest();
    for (const uint32_t numero : ANumeros)
      static_cast<void>(Etat.Base->GetTable<TXiInformationsExpediteur>()->SupprimerArticle(numero));
    return nullptr;
  }

  bool ResultatEchec = false;
};

}  // namespace ql::test
