/*
 * Lets a SOAP caller change the certificate settings: signature and encryption thumbprints,
 * symmetric key rotation period, and the re-encryption flag. Each operation is a single call to
 * the settings store bound by AffecterClassVar, and keeps no state of its own.
 */
#include "controller/soap/SWGestionCertificats.h"

#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWGestionCertificats)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionCertificats)

void TSWGestionCertificats::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IPersistanceEmpreinteCertificats>(AExtensions)});
}

void TSWGestionCertificats::AffecteEmpreinteSha1CertificatSignature(const String& AEmpreinteSha1) {
  // The text becomes bytes before the setter is entered, so a conversion that raises leaves the
  // previous thumbprint in place.
  Composants().PersistanceEmpreinteCertificats->SetEmpreinteCertificatSignature(HexaEnTableauOctets(AEmpreinteSha1));
}

void TSWGestionCertificats::AffecteEmpreinteSha1CertificatChiffrement(const String& AEmpreinteSha1) {
  Composants().PersistanceEmpreinteCertificats->SetEmpreinteCertificatChiffrement(HexaEnTableauOctets(AEmpreinteSha1));
}

void TSWGestionCertificats::AffecterPeriodeRotationClesSymetriques(int32_t APeriode) {
  // No range is checked here: zero or a negative period reaches the store as received.
  Composants().PersistanceEmpreinteCertificats->SetPeriodeRotationClesSym(APeriode);
}

void TSWGestionCertificats::AffecterRechiffrementUrgenceProchainDemarrage(bool ARechiffrement) {
  Composants().PersistanceEmpreinteCertificats->SetRechiffrementUrgence(ARechiffrement);
}

}  // namespace ql
