/*
 * Holds the listen settings of a published HTTP server in memory and hands them out as one set.
 * The constructor and SetRacine pass the root through the same trimming, so GetParametresEcoute
 * gives it in a single form whichever way it came in. A setter changes only the field here: a
 * server already listening keeps its address until its manager reads the settings again. Every
 * method checks the calling sequence first, as the fields have no lock.
 */
#include "web/http/gestion/ParametresPublicationServeurHttpSimple.h"

#include <utility>

#include "framework/reseau/UtilitairesWinsock.h"

namespace ql {

namespace {

// Narrows the view from both ends and copies nothing, so the result lives only as long as the
// caller's text and has to be turned into a String to be kept. Inner bars stay: "//a/b/" gives
// "a/b". A root made of bars alone, such as "/", ends empty, which means no root.
StringView SansBarresAutour(StringView ARacine) {
  while (!ARacine.empty() && ARacine.front() == u'/') ARacine.remove_prefix(1);
  while (!ARacine.empty() && ARacine.back() == u'/') ARacine.remove_suffix(1);
  return ARacine;
}

}  // namespace

TParametresPublicationServeurHttpSimple::TParametresPublicationServeurHttpSimple(bool AChiffre, uint16_t APortTcp,
                                                                                 String AAdresseEcoute,
                                                                                 StringView ARacine,
                                                                                 String AAdresseSupplementaire,
                                                                                 bool AOption)
    : TImplemente(true),
      FPortTcp(APortTcp),
      FChiffre(AChiffre),
      FAdresseEcoute(std::move(AAdresseEcoute)),
      FRacine(SansBarresAutour(ARacine)),
      FAdresseSupplementaire(std::move(AAdresseSupplementaire)),
      FNomMachine(GetNomDNSPoste()),
      FOption(AOption) {}

void TParametresPublicationServeurHttpSimple::SetPortTcp(uint16_t APortTcp) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPortTcp = APortTcp;
}

void TParametresPublicationServeurHttpSimple::SetChiffre(bool AChiffre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FChiffre = AChiffre;
}

void TParametresPublicationServeurHttpSimple::SetAdresseEcoute(String AAdresseEcoute) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAdresseEcoute = std::move(AAdresseEcoute);
}

void TParametresPublicationServeurHttpSimple::SetRacine(StringView ARacine) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FRacine = String(SansBarresAutour(ARacine));
}

void TParametresPublicationServeurHttpSimple::SetAdresseSupplementaire(String AAdresseSupplementaire) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAdresseSupplementaire = std::move(AAdresseSupplementaire);
}

// The reference is to the field itself: copy it if it must outlast the next
// SetAdresseSupplementaire.
const String& TParametresPublicationServeurHttpSimple::GetAdresseSupplementaire() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FAdresseSupplementaire;
}

bool TParametresPublicationServeurHttpSimple::GetOption() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FOption;
}

void TParametresPublicationServeurHttpSimple::SetOption(bool AOption) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FOption = AOption;
}

// Copies the values out, so a later setter leaves what the caller received unchanged.
void TParametresPublicationServeurHttpSimple::GetParametresEcoute(bool& AChiffre, uint16_t& APortTcp,
                                                                  String& AAdresseEcoute, String& ARacine,
                                                                  String& AComplement, String& ANomMachineLocal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AChiffre = FChiffre;
  APortTcp = FPortTcp;
  AAdresseEcoute = FAdresseEcoute;
  ARacine = FRacine;
  AComplement = FAdresseSupplementaire;
  ANomMachineLocal = FNomMachine;
}

}  // namespace ql
