/*
 * Holds the three connection values in memory, filled once from the settings node by the
 * constructor. Getters answer from the fields without touching the store, and each setter updates
 * its field and then has Ecrire rebuild the node from all three.
 */
#include "controller/parametres/ParametresConnexionClientRiche.h"

#include "controller/parametres/NoeudsParametres.h"

namespace ql {

TParametresConnexionClientRiche::TParametresConnexionClientRiche(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  // Empty texts and port 0 are the defaults. A stored port of 65616 is held as 80 (65616 - 65536),
  // and the next setter call, whichever it is, writes 80 back.
  const TNoeudDOM noeud = TrouverNoeudRacine(*FPersistance, kNoeud);
  FDesignation = TXMLUtils::ValeurTexte(noeud, kElementDesignation, u"");
  FAdresseExterne = TXMLUtils::ValeurTexte(noeud, kElementAdresseExterne, u"");
  // The port is the low 16 bits of the number.
  FPortExterne = static_cast<uint16_t>(TXMLUtils::ValeurCardinal(noeud, kElementPortExterne, 0));
}

void TParametresConnexionClientRiche::Ecrire() {
  // Rebuilding starts from an empty node, so all three values are written even when one changed;
  // an empty text or a port of 0 gets its element too.
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeud);
  TXMLUtils::AjouterNoeudTexte(noeud, kElementDesignation, FDesignation);
  TXMLUtils::AjouterNoeudTexte(noeud, kElementAdresseExterne, FAdresseExterne);
  TXMLUtils::AjouterNoeudCard(noeud, kElementPortExterne, FPortExterne);
  EnregistrerParametres(*FPersistance);
}

String TParametresConnexionClientRiche::GetDesignation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FDesignation;
}

void TParametresConnexionClientRiche::SetDesignation(const String& ADesignation) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The field comes first because Ecrire takes its values from the fields.
  FDesignation = ADesignation;
  Ecrire();
}

String TParametresConnexionClientRiche::GetAdresseExterne() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FAdresseExterne;
}

void TParametresConnexionClientRiche::SetAdresseExterne(const String& AAdresseExterne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAdresseExterne = AAdresseExterne;
  Ecrire();
}

uint16_t TParametresConnexionClientRiche::GetPortExterne() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FPortExterne;
}

void TParametresConnexionClientRiche::SetPortExterne(uint16_t APortExterne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPortExterne = APortExterne;
  Ecrire();
}

}  // namespace ql
