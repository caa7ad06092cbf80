// How a CAS ticket is validated: a validation method builds the request
// (serviceValidate, proxyValidate, samlValidate) and hands it, with the
// routine that will read the answer, to the ticket-validation service that
// runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controller/delegation/cas/JournalisationEchecCas.h"
#include "framework/base/Chaine.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"

namespace ql {

// What the answer-reading routine found: the node the answer is queried on
// and whether it is a SAML 1.1 answer.
struct TInterpretationReponseCas {
  TNoeudDOM Validation;
  bool Saml = false;
};

// Reads a CAS server's answer document, or raises TExceptionCas with the
// report filled.
using TypeInterpreteurReponseCas =
    std::function<TInterpretationReponseCas(const TDocumentDOM& AReponse, TypeJournalisationEchecCASCP& AJournal)>;

struct IServiceValidationTicket : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{74D16019-33FA-4BF7-BB17-8ED244310009}");

  // Starts the request and returns at once.
  virtual void Executer(StringView AVerbe, StringView AUrl, const std::vector<uint8_t>& ACorps,
                        StringView AEntetes) = 0;
  virtual void SetInterpreteur(TypeInterpreteurReponseCas AInterpreteur) = 0;
};

struct IMethodeValidationCas : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B17D7CC4-701A-4990-BAAB-856554144222}");

  virtual String GetNomMethode() = 0;
  // Builds the request validating ATicket for the service address made of
  // the public address and AParamUrl, AComplement appended to the address
  // (see ComplementCodeEtablissementCas), and runs it through AService.
  virtual void Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
                       const IPtr<IServiceValidationTicket>& AService) = 0;
};

}  // namespace ql
