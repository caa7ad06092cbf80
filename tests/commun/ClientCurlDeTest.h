// Test helper: an HTTP server the test's own thread serves, asked by curl.
// TAttenteServicesDeTest is the application's wait of a program without
// main loop (the idle services, where the server handles its requests, run
// while it waits), registered for the test's life; DemanderParCurl runs curl
// on a thread of its own while the idle services turn, and reads the
// response's status, headers and body back from files of a folder.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/boucle/Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/ProgrammeEnFond.h"

namespace ql::test {

// The idle services run while it waits; Arret plays the application's stop.
class TAttenteServicesDeTest final : public TAttenteBloquante {
 public:
  bool Arret = false;

 protected:
  void EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) override {
    const bool toutFait = TServicesApplication::Invoquer(dsiIdle);
    AAttendre = toutFait;
    AVerifierApresTraitement = toutFait;
  }
  bool DoitForcerConditions() override { return Arret; }
};

// The wait above registered as the application's for its own life.
class TAttenteServicesEnregistreeDeTest {
 public:
  TAttenteServicesEnregistreeDeTest() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IAttente::IID, Attente);
  }
  ~TAttenteServicesEnregistreeDeTest() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAttente::IID);
  }
  TAttenteServicesEnregistreeDeTest(const TAttenteServicesEnregistreeDeTest&) = delete;
  TAttenteServicesEnregistreeDeTest& operator=(const TAttenteServicesEnregistreeDeTest&) = delete;

  const IPtr<TAttenteServicesDeTest> Attente = Creer<TAttenteServicesDeTest>();
};

// Runs the idle services until ACondition holds (60 s at most).
template <typename TCondition>
bool TournerServicesJusqua(TCondition ACondition) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A response as curl got it: the last status line's code, that response's
// headers (names in lower case) and the body.
struct TReponseCurl {
  int Code = 0;
  std::map<std::string, std::string> Entetes;
  std::string Corps;
  std::string Entete(const std::string& ANom) const {
    const auto trouve = Entetes.find(ANom);
    return trouve == Entetes.end() ? std::string() : trouve->second;
  }
};

// Runs curl with its arguments and the URL while the idle services turn;
// the headers and body go through two files of ADossier.
inline TReponseCurl DemanderParCurl(const std::filesystem::path& ADossier, const std::vector<std::string>& AArguments,
                                   const std::string& AUrl) {
  const std::filesystem::path entetes = ADossier / "entetes.txt";
  const std::filesystem::path corps = ADossier / "corps.bin";
  std::filesystem::remove(entetes);
  std::filesystem::remove(corps);
  std::vector<std::string> arguments = {"curl", "-s", "-D", entetes.string(), "-o", corps.string()};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  arguments.push_back(AUrl);
  TProgrammeEnFond client("/usr/bin/curl", std::move(arguments));
  EXPECT_TRUE(TournerServicesJusqua([&] { return client.Fini(); }));
  TReponseCurl reponse;
  std::ifstream lecture(entetes, std::ios::binary);
  std::string ligne;
  while (std::getline(lecture, ligne)) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (ligne.rfind("HTTP/", 0) == 0) {
      reponse.Code = std::stoi(ligne.substr(9, 3));
      reponse.Entetes.clear();
    } else if (const size_t deuxPoints = ligne.find(": "); deuxPoints != std::string::npos) {
      std::string nom = ligne.substr(0, deuxPoints);
      for (char& c : nom) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      reponse.Entetes[nom] = ligne.substr(deuxPoints + 2);
    }
  }
  reponse.Corps = ContenuFichier(corps);
  return reponse;
}

}  // namespace ql::test
