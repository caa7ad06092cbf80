// Callback parameters of remote calls (the ACallback of asynchronous
// services). A callback never travels as an object: the calling side lends it
// to its connection's response manager under a call number and sends the
// number (one int32, 0 for nil); the serving side gets a generic proxy of the
// callback interface whose calls go back over the connection under that
// number, where the subscriber hands them to the real callback. A progress
// factory travels the same way, as the asynchronous factory behind it.
#pragma once

#include <cstdint>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/services/I_GestionnaireReponsesServicesInvocables.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"

namespace ql {

QL_RESOURCESTRING(SerialisateurParametreCallback_RS_SansInterlocuteur_S,
                  u"Le rappel %s ne peut pas être transmis en dehors d'une connexion")
QL_RESOURCESTRING(SerialisateurParametreCallback_RS_InterfaceNonGeneree_S,
                  u"L'interface de rappel %s n'est pas connue de ce programme")

// The client-kind mask of callback proxies: they are never handed out.
inline constexpr uint32_t kTypesClientsProxyCallback = 0x80000000u;

// Converts a parameter's declared interface to the interface that travels
// as a callback, and back.
struct IConvertisseurInterfaceAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5208B61E-752C-482D-B076-9B4F477DE66B}");

  // The GUID of the declared parameter interface.
  virtual TGUID GetGuidInterfaceDeclaree() = 0;
  // Calling side: the object the local proxy of the callback calls.
  virtual IPtr<IInterface> ConvertirSortant(const IPtr<IInterface>& AValeur) = 0;
  // Serving side: the declared interface over the received proxy.
  virtual IPtr<IInterface> ConvertirEntrant(const IPtr<IInterface>& AProxy) = 0;
};

// A progress factory (IFabriqueProgression) travels as its asynchronous
// factory and arrives as a progress factory over the received proxy.
class TConvertisseurFabriqueProgression : public TImplemente<TObjetInterfacable, IConvertisseurInterfaceAsync> {
  QL_CLASSE(TConvertisseurFabriqueProgression, TObjetInterfacable)

 public:
  TConvertisseurFabriqueProgression() : TImplemente(true) {}

  TGUID GetGuidInterfaceDeclaree() override;
  IPtr<IInterface> ConvertirSortant(const IPtr<IInterface>& AValeur) override;
  IPtr<IInterface> ConvertirEntrant(const IPtr<IInterface>& AProxy) override;
};

class TSerialisateurParametreCallback : public TSerialisateurParametreInterface {
  QL_CLASSE(TSerialisateurParametreCallback, TSerialisateurParametreInterface)

 public:
  // Read back by deserialization.
  explicit TSerialisateurParametreCallback(bool ALibererALaDerniereReference);
  // AInfoCallback: the description of the callback interface. AFabrique
  // makes the callback invokers on the serving side; without one, over a
  // connection that is not a routing interlocutor, or when it makes none for
  // that connection, the connection's own CreerInvocateurCallback does.
  explicit TSerialisateurParametreCallback(const IPtr<TInfoServiceInvocable>& AInfoCallback,
                                           IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique = nullptr);

  IPtr<TInfoServiceInvocable> GetInfoCallback() const { return FInfoCallback; }
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() const { return FFabrique; }
  IPtr<IConvertisseurInterfaceAsync> GetConvertisseur() const { return FConvertisseur; }

  // Calling side: lends the callback to the connection's response manager
  // and writes its call number (0 for none); nothing with AContenuSeul.
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  // Serving side: a number other than 0 gives a proxy of the callback
  // interface whose calls go back under that number; 0 gives nil.
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;

 protected:
  // The serializers of a class with a converter: the base's interface is
  // the converter's declared one.
  TSerialisateurParametreCallback(bool ALibererALaDerniereReference, IPtr<IConvertisseurInterfaceAsync> AConvertisseur);
  TSerialisateurParametreCallback(const IPtr<TInfoServiceInvocable>& AInfoCallback,
                                  IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                  IPtr<IConvertisseurInterfaceAsync> AConvertisseur);

  // The inherited form, then the callback interface's description.
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  IPtr<TInfoServiceInvocable> FInfoCallback;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  IPtr<IConvertisseurInterfaceAsync> FConvertisseur;
};

// A progress-factory parameter (IFabriqueProgression): AInfoCallback
// describes IFabriqueProgressionAsync.
class TSerialisateurFabriqueProgression : public TSerialisateurParametreCallback {
  QL_CLASSE(TSerialisateurFabriqueProgression, TSerialisateurParametreCallback)

 public:
  explicit TSerialisateurFabriqueProgression(bool ALibererALaDerniereReference);
  explicit TSerialisateurFabriqueProgression(const IPtr<TInfoServiceInvocable>& AInfoCallback,
                                             IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique = nullptr);
};

// The subscriber that stands, in the calling side's response manager, for a
// callback lent to the serving side.
class TAbonneReponseCallback : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
  QL_CLASSE(TAbonneReponseCallback, TObjetInterfacable)

 public:
  // AProxy: a generic proxy of the callback interface whose service is the
  // callback.
  explicit TAbonneReponseCallback(IPtr<IProxyServiceInvocable> AProxy);

  // One call of the callback: AStatut is the method slot, AReponse the
  // payload, AInfo the authorisation word.
  void SurReponse(int32_t AStatut, int64_t AValeur, const std::vector<uint8_t>& AReponse, uint32_t AInfo,
                  const IPtr<IContexteSerialisation>& AContexte) override;
  // Ignored: a callback call has no answer.
  void SurException(std::unique_ptr<Exception> AException) override;
  // Tells the callback, when it can hear it, that its operation was cut
  // short, then drops it.
  void SurFin(bool AEchec, StringView AMessage) override;

 private:
  IPtr<IProxyServiceInvocable> FProxy;
};

}  // namespace ql
