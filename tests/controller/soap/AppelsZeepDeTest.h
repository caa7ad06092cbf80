// Test helper: calls of the controller's SOAP ports made by python3-zeep, as
// an outside administration tool makes them (tests/fixtures/web/soap/
// client_zeep_appels.py): zeep reads each port's WSDL from the test server,
// the calls run in order under the administration sessions they name, and
// each answer comes back as one line of compact JSON with sorted keys,
// {"retour":...} or {"faute":"..."}, while the test's thread serves the
// requests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test {

// The sessions the calls name: "super", of a super administrator, and
// "admin", of an administrator who is not one; both users are created in
// ASessions' base, which is then opened (the sessions get their rights).
inline std::map<std::string, std::string> SessionsAdministrateursZeep(TSessionsControleurDeTest& ASessions) {
  const int32_t super =
      ASessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t administrateur = ASessions.Utilisateur(u"Administrateur", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  ASessions.GestionBase->Ouvrir();
  return {{"super", StringVersUtf8(ASessions.Session(gsClientHttp, super)->GetIdSession().EnTexte())},
          {"admin", StringVersUtf8(ASessions.Session(gsClientHttp, administrateur)->GetIdSession().EnTexte())}};
}

// One call: the port (as the WSDL map names it), the operation, its
// parameters as a JSON object (arrays as {"item":[...]}, enumerations by
// name), the session's name ("" for none) and, when given, the one field of
// the answer to keep.
struct TAppelZeep {
  std::string Port;
  std::string Operation;
  std::string Parametres = "{}";
  std::string Session;
  std::string Champ;
};

// The lines the calls answered, in order; empty (and a failure) when the
// client did not end as it should.
inline std::vector<std::string> AppelerParZeep(const std::filesystem::path& ADossier,
                                               const std::map<std::string, std::string>& AWsdl,
                                               const std::map<std::string, std::string>& ASessions,
                                               const std::vector<TAppelZeep>& AAppels) {
  // The texts put here are URLs, names and identifiers of the test's own:
  // none holds a quote or a backslash.
  const auto objet = [](const std::map<std::string, std::string>& AValeurs) {
    std::string json = "{";
    for (const auto& [cle, valeur] : AValeurs) json += (json.size() > 1 ? ",\"" : "\"") + cle + "\":\"" + valeur + "\"";
    return json + "}";
  };
  std::string appels;
  for (const TAppelZeep& appel : AAppels)
    appels += std::string(appels.empty() ? "" : ",") + "{\"port\":\"" + appel.Port + "\",\"operation\":\"" +
              appel.Operation + "\",\"parametres\":" + appel.Parametres + ",\"session\":\"" + appel.Session +
              "\",\"champ\":\"" + appel.Champ + "\"}";
  const std::filesystem::path fichier = ADossier / "appels_zeep.json";
  std::ofstream(fichier, std::ios::binary) << "{\"wsdl\":" << objet(AWsdl) << ",\"sessions\":" << objet(ASessions)
                                           << ",\"appels\":[" << appels << "]}";
  TProgrammeEnFond client("/usr/bin/python3",
                          {"python3", (DossierFixtures() / "web" / "soap" / "client_zeep_appels.py").string(),
                           fichier.string()});
  EXPECT_TRUE(TournerServicesJusqua([&] { return client.Fini(); }));
  EXPECT_EQ(client.Statut(), 0) << client.Sortie();
  std::vector<std::string> lignes;
  std::istringstream sortie(client.Sortie());
  for (std::string ligne; std::getline(sortie, ligne);) lignes.push_back(ligne);
  if (lignes.empty() || lignes.back() != "FIN" || lignes.size() != AAppels.size() + 1) {
    ADD_FAILURE() << client.Sortie();
    return {};
  }
  lignes.pop_back();
  return lignes;
}

}  // namespace ql::test
