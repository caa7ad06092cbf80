// The generic proxy: implements any invocable service interface from its
// description, and marshals its calls both ways.
//
// Calling side: the proxy answers the service's GUID with the interface its
// concentrator implements; each call of it reaches AppelerMethode with the
// call block, whose inputs are written in declaration order, sent by the
// proxy's invoker, and whose outputs are read back from the answer (last
// parameter first, the result last).
//
// Serving side: the proxy is registered with the implementing object as its
// service; Invoquer reads the inputs from the request, lays out a call block,
// calls the object through the concentrator and writes the outputs.
//
//   IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
//       TInfoServiceInvocableAuto::Create<ICalcul>(), kTousTypesClients, false);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/ConcentrateurDInterface.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

QL_RESOURCESTRING(ProxyGeneriqueServiceInvocable_RS_AccesRefuse,
                  u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.")
QL_RESOURCESTRING(ProxyGeneriqueServiceInvocable_RS_SansInvocateur_S,
                  u"Le proxy du service %s n'a pas d'invocateur : l'appel ne peut pas être transmis.")
QL_RESOURCESTRING(ProxyGeneriqueServiceInvocable_RS_MethodeInconnue_DS, u"Méthode %d inconnue du service %s.")
QL_RESOURCESTRING(ProxyGeneriqueServiceInvocable_RS_ServiceNonImplemente_S, u"Aucun objet n'implémente le service %s.")

// Bits of the authorisation word that the inter-process layer sets for its
// own needs ($100000 callback, $80000 no answer, $1000 silent routing
// failures, $80, $10 multiple invokers): left out of the serving side's check.
inline constexpr uint32_t kAutorisationsTransport = 0x181090;

class TProxyGeneriqueServiceInvocable;
class TInfoServiceInvocable;

// The concentrator of a generic proxy: hands every call of the service's own
// methods to the proxy's calling-side marshalling.
class TConcentrateurServiceInvocable : public TConcentrateurDInterface {
  QL_CLASSE(TConcentrateurServiceInvocable, TConcentrateurDInterface)

 public:
  explicit TConcentrateurServiceInvocable(TProxyGeneriqueServiceInvocable& AProxy);

  // Slots 0-2 go to the base; the others are marshalled by the proxy, which
  // the generated caller keeps alive for the length of the call (it holds
  // this object). Answers the method's TaillePile.
  int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) override;

 protected:
  ~TConcentrateurServiceInvocable() override = default;

 private:
  TProxyGeneriqueServiceInvocable& FProxy;  // not owned: the proxy owns this object
};

class TProxyGeneriqueServiceInvocable
    : public TImplemente<TProxyServiceInvocable, IAvecInfoServiceInvocable, IAppelSansDestinataire> {
  QL_CLASSE(TProxyGeneriqueServiceInvocable, TProxyServiceInvocable)

 public:
  // Also the constructor of deserialization: every kind of client, no
  // description yet.
  explicit TProxyGeneriqueServiceInvocable(bool ALibererALaDerniereReference);

  // A proxy of the described service; AFormat (TFSTout when nil) is the
  // format of object contents in parameters.
  static IPtr<TProxyGeneriqueServiceInvocable> CreateDepuisInfoService(const IPtr<IInfoServiceInvocable>& AInfoService,
                                                                       uint32_t ATypesClients, bool AAsynchronePossible,
                                                                       TypeClasseFormatSerialisation AFormat = nullptr);

  // Sets the description and generates the interface from it (when the
  // interface is compiled in). Once: the concentrator refuses another
  // description afterwards, since the interface handed out follows the first.
  void SetInfoService(const IPtr<IInfoServiceInvocable>& AInfo);
  IPtr<IInfoServiceInvocable> GetInfoService() override { return InfoService; }
  TypeClasseFormatSerialisation GetFormat() const { return Format; }

  // True when no method of the service brings anything back.
  bool EstSansSortie() override;

  // Also finds, once, the implementation of the service's interface that
  // the calls served will reach.
  void SetService(const IPtr<IInterface>& AService) override;

  // Serving side: one call of method AIndiceMethode with its serialized
  // inputs; its serialized outputs go into AReponse. Refuses a word that
  // differs from the expected one outside the transport bits.
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t AIndiceMethode,
                const IPtr<IContexteSerialisation>& AContexteSerialisation, std::span<const uint8_t> AParametres,
                uint32_t AAutorisations, const IPtr<IJournalInvocationsServices>& AJournal) override;

  // Calling side: sends the call laid out in AAppel (method ANumeroMethode,
  // 3 and up) through the invoker and copies the outputs back into it.
  // Values received belong to the caller. Answers the method's TaillePile.
  int32_t AppelerMethode(int32_t ANumeroMethode, uint8_t* AAppel);
  // Calling side: true when the invoker settles that the call would reach no
  // one (IAppelSansDestinataire, with the proxy's authorisation word for the
  // method added), for a method that brings nothing back and whose values
  // are all written as their bytes alone (a direct call, no coupling, arrays
  // of plain bytes), so that leaving its writing out changes nothing. False
  // otherwise, and with no invoker: AppelerMethode then makes the call.
  [[nodiscard]] bool TraiterAppelSansDestinataire(int32_t ANumeroMethode, uint32_t AAutorisations) override;

  // IFSTout: the base form, then the description's content in AFormat;
  // reading sets the description and makes AFormat the parameters' format.
  // Trace form: the base sections, then "InfoService".
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  ~TProxyGeneriqueServiceInvocable() override;

  // Also answers the service's GUID with the generated interface.
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override;

 private:
  String NomPourMessages() const;
  // What the calls read of the description: by its class, with no virtual
  // call, when it is a TInfoServiceInvocable (as every description made or
  // read here), else through its interface.
  int32_t NombreMethodesDecrites() const;
  TInfoMethodeServiceInvocable& MethodeDecrite(int32_t ANumeroMethode) const;
  uint32_t AutorisationsDecrites() const;
  // The implementation of GuidService by Service, queried and converted to
  // the generated interface once (when the service or the description
  // changes) rather than at each call served.
  void ResoudreImplementation();

  IPtr<IInfoServiceInvocable> InfoService;
  TInfoServiceInvocable* FInfoConnue = nullptr;  // InfoService by its class; nil when of another
  IInterface* FServiceResolu = nullptr;  // the Service it was found for
  TGUID FGuidResolu{};
  IPtr<IInterface> FImplementation;
  IPtr<IInterface> FReferenceImplementation;  // what the conversion needs held
  void* FObjetImplementation = nullptr;       // nil: not resolved
  // What a call holds (FReferenceImplementation, else FImplementation) by
  // its class, nil when it has none: held with no virtual call.
  TObjetInterfacable* FObjetTenu = nullptr;
  TObjetPossede<TConcentrateurServiceInvocable> Concentrateur;
  TypeClasseFormatSerialisation Format;
};

}  // namespace ql
