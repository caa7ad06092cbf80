// TSWGestionCertificats: the service class of the SOAP port
// GestionCertificats (I_SWGestionCertificats.h). One object per call; each
// operation hands its value to the certificate settings store
// IPersistanceEmpreinteCertificats (required, from the server's extension
// dictionary), which saves the settings file at once. A thumbprint that is
// no hexadecimal text raises EConvertError "Valeur héxadécimale incorrecte"
// and changes nothing; the period and the flag are stored as given.
#pragma once

#include "controller/soap/I_SWGestionCertificats.h"
#include "controller/soap/SWInvokableClass.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql {

struct TComposantsSWGestionCertificats {
  IPtr<IPersistanceEmpreinteCertificats> PersistanceEmpreinteCertificats;
};

class TSWGestionCertificats final
    : public TImplemente<TSWInvokableClassAvec<TSWGestionCertificats, TComposantsSWGestionCertificats>,
                         ISWGestionCertificats> {
  QL_CLASSE(TSWGestionCertificats, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWGestionCertificats
  void AffecteEmpreinteSha1CertificatSignature(const String& AEmpreinteSha1) override;
  void AffecteEmpreinteSha1CertificatChiffrement(const String& AEmpreinteSha1) override;
  void AffecterPeriodeRotationClesSymetriques(int32_t APeriode) override;
  void AffecterRechiffrementUrgenceProchainDemarrage(bool ARechiffrement) override;
};

}  // namespace ql
