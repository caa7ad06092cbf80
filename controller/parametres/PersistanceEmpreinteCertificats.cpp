/*
 * Stores two certificate fingerprints, a key rotation period and an urgent re-encryption flag in
 * one settings node. The constructor reads them into fields, the getters answer from those fields,
 * and every setter changes one field and rebuilds the node from all four. Only values that differ
 * from their default are written, so the defaults used in reading and the tests in Ecrire must
 * stay matched.
 */
#include "controller/parametres/PersistanceEmpreinteCertificats.h"

#include "controller/parametres/NoeudsParametres.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

TPersistanceEmpreinteCertificats::TPersistanceEmpreinteCertificats(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  const TNoeudDOM noeud = TrouverNoeudFichier(*FPersistance, kNoeud);
  // Without a node in the settings file nothing is assigned, and nothing is written until a setter
  // is called.
  if (!noeud) return;
  // Fingerprints are bytes in memory and hexadecimal text in the file; Ecrire does the reverse
  // conversion.
  FEmpreinteSignature = HexaEnTableauOctets(TXMLUtils::ValeurTexte(noeud, kElementCertificatSignature, u""));
  FEmpreinteChiffrement = HexaEnTableauOctets(TXMLUtils::ValeurTexte(noeud, kElementCertificatChiffrement, u""));
  FPeriodeRotationClesSym = TXMLUtils::ValeurInt(noeud, kElementPeriodeRotationClesSym, kPeriodeRotationClesSymDefaut);
  FRechiffrementUrgence = TXMLUtils::ValeurBool(noeud, kElementRechiffrementUrgence, false);
}

void TPersistanceEmpreinteCertificats::Ecrire() {
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeud);
  // Setting an empty fingerprint thus removes its element from the file, since the rebuilt node
  // starts empty.
  if (!FEmpreinteSignature.empty())
    TXMLUtils::AjouterNoeudTexte(noeud, kElementCertificatSignature, TableauOctetsEnHexa(FEmpreinteSignature, true));
  if (!FEmpreinteChiffrement.empty())
    TXMLUtils::AjouterNoeudTexte(noeud, kElementCertificatChiffrement,
                                 TableauOctetsEnHexa(FEmpreinteChiffrement, true));
  // A period equal to the default leaves no element, so it reads back as whatever
  // kPeriodeRotationClesSymDefaut is at that time: changing the constant also changes the period
  // of those files.
  if (FPeriodeRotationClesSym != kPeriodeRotationClesSymDefaut)
    TXMLUtils::AjouterNoeudInt(noeud, kElementPeriodeRotationClesSym, FPeriodeRotationClesSym);
  // False is expressed by the missing element, which the constructor reads as false.
  if (FRechiffrementUrgence) TXMLUtils::AjouterNoeudBool(noeud, kElementRechiffrementUrgence, true);
  EnregistrerParametres(*FPersistance);
}

void TPersistanceEmpreinteCertificats::SetEmpreinteCertificatSignature(const std::vector<uint8_t>& AEmpreinte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FEmpreinteSignature = AEmpreinte;
  Ecrire();
}

// The caller receives its own copy; a change has to go through the setter to be held and saved.
std::vector<uint8_t> TPersistanceEmpreinteCertificats::GetEmpreinteCertificatSignature() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FEmpreinteSignature;
}

void TPersistanceEmpreinteCertificats::SetEmpreinteCertificatChiffrement(const std::vector<uint8_t>& AEmpreinte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FEmpreinteChiffrement = AEmpreinte;
  Ecrire();
}

std::vector<uint8_t> TPersistanceEmpreinteCertificats::GetEmpreinteCertificatChiffrement() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FEmpreinteChiffrement;
}

void TPersistanceEmpreinteCertificats::SetPeriodeRotationClesSym(int32_t APeriode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPeriodeRotationClesSym = APeriode;
  Ecrire();
}

int32_t TPersistanceEmpreinteCertificats::GetPeriodeRotationClesSym() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FPeriodeRotationClesSym;
}

void TPersistanceEmpreinteCertificats::SetRechiffrementUrgence(bool AUrgence) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FRechiffrementUrgence = AUrgence;
  Ecrire();
}

bool TPersistanceEmpreinteCertificats::GetRechiffrementUrgence() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FRechiffrementUrgence;
}

}  // namespace ql
