// The dispatch interface of the SOAP run time, as the SOAP request handler
// calls it: one envelope in, one envelope out, found by the request's path
// and SOAP action.
//
// The run time decodes the request envelope, calls the operation registered
// for the action and encodes its answer. What goes wrong inside (an
// envelope it cannot read, an action it does not know, an operation that
// raises) it answers itself with a SOAP fault written into the answer
// stream; what it lets escape the caller turns into a fault of its own.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/Flux.h"
#include "framework/base/Exception.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/FauteSoap.h"

namespace ql {

// The options of the run time's converter between envelopes and values.
enum TypeOptionConvertisseurSoap : uint8_t {
  ocsEssayerTousSchemas,            // a type is looked up in every registered schema
  ocsNoeudsReferenceRacineDansCorps,  // referenced values are written as roots in the body
  ocsUtf8DansEntete,                // the answer's declaration names UTF-8
  ocsEnveloppeSoap12,               // envelopes of SOAP 1.2, not 1.1
  ocsNomsElementsTableauxParDefaut  // array items are written under the default element name
};
using TypeOptionsConvertisseurSoap = TEnsembleEnumere<TypeOptionConvertisseurSoap>;

struct IInvocateurSoap : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E0B7C2A-91D3-4F6E-B85A-3C27D16E9F04}");

  // The encoding of the answers and the converter's options; set once,
  // before the first dispatch.
  virtual void SetEncodage(StringView AEncodage) = 0;
  virtual void SetOptionsConvertisseur(TypeOptionsConvertisseurSoap AOptions) = 0;

  // Answers the envelope of ARequete (read from its position) into
  // AReponse: AChemin is the request's path below the publication root
  // ("/APropos"), AAction its SOAP action as the request gave it.
  virtual void Dispatcher(const String& AChemin, const String& AAction, TStream& ARequete, TStream& AReponse) = 0;
  // Dispatcher's answer as bytes handed over whole; a run time writing its
  // answer in one block gives that block, without a copy.
  [[nodiscard]] virtual std::vector<uint8_t> DispatcherOctets(const String& AChemin, const String& AAction,
                                                              TStream& ARequete) {
    TMemoryStream reponse;
    Dispatcher(AChemin, AAction, ARequete, reponse);
    return reponse.ExtraireBytes();
  }

  // The fault envelope (UTF-8) answering AException, as Dispatcher would
  // answer it: what a deferred answer that failed sends.
  [[nodiscard]] virtual std::string EnveloppeFaute(const std::exception& AException) const {
    return StringVersUtf8(EnveloppeFauteSoap12(MessageException(AException), TypeCodeFauteSoap::cfRecepteur));
  }
};

}  // namespace ql
