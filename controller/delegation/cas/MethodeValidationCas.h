// The three CAS validation methods. serviceValidate and proxyValidate send
// an HTTP GET whose address carries the service and the ticket;
// samlValidate posts a SOAP 1.1 envelope holding a SAML 1.1 request whose
// AssertionArtifact is the ticket, the address carrying only the service.
//
// Every value put into the address is form-encoded (the service, the ticket,
// an establishment code) and the ticket is escaped in the envelope, so that
// a ticket such as "ST-1&service=https://autre" or one holding markup stays
// one value. The envelope's IssueInstant is UTC, written with "Z".
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/cas/I_MethodeValidationCas.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The extra header of a POST.
inline constexpr char16_t kEnteteContenuXmlCas[] = u"Content-Type: application/xml; charset=\"utf-8\"";

// "&CODE_ETABLISSEMENT=" and the code, encoded: the complement of a
// validation address that names an establishment.
String ComplementCodeEtablissementCas(StringView ACode);

class TMethodeValidationCas : public TImplemente<TObjetInterfacable, IMethodeValidationCas> {
  QL_CLASSE(TMethodeValidationCas, TObjetInterfacable)

 public:
  String GetNomMethode() override { return FNomMethode; }

  // The validation address: base address, request path, service address,
  // then "&ticket=" and the ticket when there is one, then the complement.
  [[nodiscard]] String ConstruireUrl(StringView ATicket, StringView AParamUrl, StringView AComplement) const;
  // A POST carries the UTF-8 body and kEnteteContenuXmlCas; any other verb
  // neither. The answer-reading routine goes to AService first.
  void EnvoyerRequete(StringView AUrl, StringView AVerbe, StringView ACorps,
                      const IPtr<IServiceValidationTicket>& AService) const;

 protected:
  // AUrlValidation ending with "/" and the method's name (in any case) is
  // cut there, so that a full validation address and its base give the
  // same request.
  TMethodeValidationCas(StringView ANomMethode, StringView ARequete, StringView AUrlValidation,
                        StringView AUrlPublique, TypeInterpreteurReponseCas AInterpreteur);

 private:
  TypeInterpreteurReponseCas FInterpreteur;
  String FNomMethode;
  String FUrlPublique;
  String FUrlValidation;
  String FRequete;
};

class TMethodeServiceValidate : public TMethodeValidationCas {
  QL_CLASSE(TMethodeServiceValidate, TMethodeValidationCas)

 public:
  TMethodeServiceValidate(StringView AUrlValidation, StringView AUrlPublique, TypeInterpreteurReponseCas AInterpreteur);
  void Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
               const IPtr<IServiceValidationTicket>& AService) override;
};

class TMethodeProxyValidate : public TMethodeValidationCas {
  QL_CLASSE(TMethodeProxyValidate, TMethodeValidationCas)

 public:
  TMethodeProxyValidate(StringView AUrlValidation, StringView AUrlPublique, TypeInterpreteurReponseCas AInterpreteur);
  void Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
               const IPtr<IServiceValidationTicket>& AService) override;
};

class TMethodeSamlValidate : public TMethodeValidationCas {
  QL_CLASSE(TMethodeSamlValidate, TMethodeValidationCas)

 public:
  TMethodeSamlValidate(StringView AUrlValidation, StringView AUrlPublique, TypeInterpreteurReponseCas AInterpreteur);
  void Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
               const IPtr<IServiceValidationTicket>& AService) override;

  // The SOAP envelope of the request: lines ended by CR LF, the ticket
  // escaped, AIssueInstantUtcMs written as UTC.
  [[nodiscard]] static String CorpsRequete(StringView ATicket, const TGUID& ARequestId, int64_t AIssueInstantUtcMs);
};

}  // namespace ql
