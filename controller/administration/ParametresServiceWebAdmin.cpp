/*
 * Holds the settings in fields that the constructor fills once from the node; the getters answer
 * from those fields and do not read the node again. A setter changes its field and calls Ecrire,
 * which rebuilds the whole node from all the fields and then hands the store to
 * EnregistrerParametres. Each getter and setter first checks its calling sequence, since the
 * fields have no lock.
 */
#include "controller/administration/ParametresServiceWebAdmin.h"

#include "controller/parametres/NoeudsParametres.h"
#include "framework/configuration/LecturePortParametre.h"

namespace ql {

TParametresServiceWebAdmin::TParametresServiceWebAdmin(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  const TNoeudDOM noeud = TrouverNoeudRacine(*FPersistance, kNoeud);
  // The code is the low bits of the number read; a port out of its range is
  // refused rather than cut, so that the server never listens on another
  // port than the one written.
  FAdministrable = static_cast<uint8_t>(TXMLUtils::ValeurCardinal(noeud, kElementAdministrable, 0));
  FSecurise = TXMLUtils::ValeurBool(noeud, kElementSecurise, false);
  FPortTcp = LirePortParametre(noeud, kElementPortTcp, 0);
  FRacineUrl = TXMLUtils::ValeurTexte(noeud, kElementRacineUrl, u"");
  FAdresseEcoute = TXMLUtils::ValeurTexte(noeud, kElementAdresseEcoute, kAdresseEcouteParDefaut);
}

void TParametresServiceWebAdmin::Ecrire() {
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeud);
  // With code 0 the other fields live in memory only. SetPortTcp(8443) then leaves the node empty,
  // and a later SetAdministrable(1) writes 8443; a restart in between reads port 0 instead.
  if (FAdministrable != 0) {
    TXMLUtils::AjouterNoeudCard(noeud, kElementAdministrable, FAdministrable);
    TXMLUtils::AjouterNoeudBool(noeud, kElementSecurise, FSecurise);
    TXMLUtils::AjouterNoeudCard(noeud, kElementPortTcp, FPortTcp);
    // Left out when empty, since an absent element reads back as an empty root.
    if (!FRacineUrl.empty()) TXMLUtils::AjouterNoeudTexte(noeud, kElementRacineUrl, FRacineUrl);
    TXMLUtils::AjouterNoeudTexte(noeud, kElementAdresseEcoute, FAdresseEcoute);
  }
  EnregistrerParametres(*FPersistance);
}

bool TParametresServiceWebAdmin::GetSecurise() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FSecurise;
}

void TParametresServiceWebAdmin::SetSecurise(bool ASecurise) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // An unchanged value returns before Ecrire, so setting it again rewrites nothing; the port, root
  // and address setters do the same.
  if (ASecurise == FSecurise) return;
  FSecurise = ASecurise;
  Ecrire();
}

uint16_t TParametresServiceWebAdmin::GetPortTcp() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FPortTcp;
}

void TParametresServiceWebAdmin::SetPortTcp(uint16_t APortTcp) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (APortTcp == FPortTcp) return;
  FPortTcp = APortTcp;
  Ecrire();
}

String TParametresServiceWebAdmin::GetRacineUrl() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FRacineUrl;
}

void TParametresServiceWebAdmin::SetRacineUrl(const String& ARacineUrl) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ARacineUrl == FRacineUrl) return;
  FRacineUrl = ARacineUrl;
  Ecrire();
}

String TParametresServiceWebAdmin::GetAdresseEcoute() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FAdresseEcoute;
}

void TParametresServiceWebAdmin::SetAdresseEcoute(const String& AAdresseEcoute) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AAdresseEcoute == FAdresseEcoute) return;
  FAdresseEcoute = AAdresseEcoute;
  Ecrire();
}

uint8_t TParametresServiceWebAdmin::GetAdministrable() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FAdministrable;
}

void TParametresServiceWebAdmin::SetAdministrable(uint8_t AAdministrable) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // No equality test here: each call rewrites the node, even with the same code.
  FAdministrable = AAdministrable;
  Ecrire();
}

}  // namespace ql
