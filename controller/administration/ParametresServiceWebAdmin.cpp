#include "controller/administration/ParametresServiceWebAdmin.h"

#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

String TParametresServiceWebAdmin::Lire(StringView AAttribut) {
  FPersistance->LireFichier();
  const TNoeudDOM noeud = TXMLUtils::SelectionnerNoeud(FPersistance->GetNodeRoot(), kNoeud);
  return noeud ? TXMLUtils::ValeurAttribut(noeud, AAttribut) : String();
}

void TParametresServiceWebAdmin::Ecrire(StringView AAttribut, StringView AValeur) {
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeud, 0, false);
  TXMLUtils::AffecterAttribut(noeud, AAttribut, AValeur);
  // A refused write is told to the change handler.
  static_cast<void>(FPersistance->EcrireFichier());
}

bool TParametresServiceWebAdmin::GetEstSecurise() {
  bool valeur = false;
  TryChaineEnBooleen(Lire(kAttributEstSecurise), valeur);
  return valeur;
}

void TParametresServiceWebAdmin::SetEstSecurise(bool AEstSecurise) {
  Ecrire(kAttributEstSecurise, AEstSecurise ? u"True" : u"False");
}

uint16_t TParametresServiceWebAdmin::GetPort() {
  int32_t port = 0;
  if (!TryChaineEnEntier(Lire(kAttributPort), port) || port <= 0 || port > UINT16_MAX) return kPortDefaut;
  return static_cast<uint16_t>(port);
}

void TParametresServiceWebAdmin::SetPort(uint16_t APort) { Ecrire(kAttributPort, Format(u"%d", int32_t{APort})); }

String TParametresServiceWebAdmin::GetRacineUrl() { return Lire(kAttributRacineUrl); }

void TParametresServiceWebAdmin::SetRacineUrl(const String& ARacineUrl) { Ecrire(kAttributRacineUrl, ARacineUrl); }

bool TParametresServiceWebAdmin::GetActive() {
  bool valeur = false;
  TryChaineEnBooleen(Lire(kAttributActive), valeur);
  return valeur;
}

void TParametresServiceWebAdmin::SetActive(bool AActive) { Ecrire(kAttributActive, AActive ? u"True" : u"False"); }

}  // namespace ql
