// A callback of the SMTP client that records what it is told, and the
// credentials the SMTP tests and the fuzz target configure.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "comm/smtp/ClientSmtp.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

// Stands between the engine and a test in both directions: it hands out the mails of Lots on
// request and keeps each trace, error and mail outcome in order of arrival.
class TCallBackDeTest : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackDeTest() : TImplemente(true) {}
  std::vector<TypeCourriersSmtp> Lots;
  std::vector<String> Traces, Erreurs, Succes;
  std::vector<std::pair<String, String>> Echecs;  // mail, error
  // Runs at each request for mails, inside the engine's call, so a test can act on the engine at
  // that very moment.
  std::function<void()> ALaDemande;
  // Gives one batch per request, the front one first. The hook runs before Lots is looked at, so
  // it may still add a batch; when none is left ACourriers is not touched.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    if (ALaDemande) ALaDemande();
    if (Lots.empty()) return;
    ACourriers = Lots.front();
    Lots.erase(Lots.begin());
  }
  void TraiterTrace(const String& ATrace) override { Traces.push_back(ATrace); }
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(AErreur); }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    // The pair holds the identifier first, the reverse of the parameter order.
    Echecs.emplace_back(ACourrier.Identifiant, AErreur);
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Succes.push_back(ACourrier.Identifiant);
  }
  String ToutesTraces() const {
    String t;
    for (const String& l : Traces) t += l + u"\n";
    return t;
  }
};

// Password jean / secret-123, then the OAuth genre with the token jeton-xyz.
inline void AvecMotDePasseDeTest(TypeConfigSmtp& AConfig) {
  AConfig.AvecAuthentification = true;
  AConfig.Identifiant.SetValeur(u"jean");
  AConfig.MotDePasse.SetValeur(u"secret-123");
}

inline void AvecOAuthDeTest(TypeConfigSmtp& AConfig) {
  // The password settings are laid down first and stay in place; the genre is then switched to
  // OAuth, so a test can tell that the genre decides and not the mere presence of a password.
  AvecMotDePasseDeTest(AConfig);
  AConfig.GenreAuthentification = TypeGenreAuthentificationSmtp::gasOAuth;
  AConfig.ConfigOAuth.IdClient.SetValeur(u"client");
  AConfig.ConfigOAuth.PointTermJeton = u"https://idp.exemple.fr/jeton";
  AConfig.ConfigOAuth.PointTermAutorisation = u"https://idp.exemple.fr/autoriser";
  AConfig.ConfigOAuth.Etendue = u"smtp";
  AConfig.ConfigOAuth.AvecJetons = true;
  AConfig.ConfigOAuth.JetonAcces.SetValeur(u"jeton-xyz");
}

}  // namespace ql::test
