// TGestionBlacklistageDoubleAuthentificationClientLourd: made for one rich
// client's login, it raises for each PIN check and each PIN reset-code check
// the matching login event (TEvenementVerificationCodePIN,
// TEvenementVerificationCodeReinitPIN), which the address blacklisting
// counts, and reports it to the gateway the client came through, if any.
// Main thread only (checked), where the login events are raised.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionEvenementsLogin.h"
#include "security/securisationcompte/I_GestionBlacklistageDoubleAuthentification.h"

namespace ql {

class TGestionBlacklistageDoubleAuthentificationClientLourd
    : public TImplemente<TObjetInterfacable, IGestionBlacklistageDoubleAuthentification> {
  QL_CLASSE(TGestionBlacklistageDoubleAuthentificationClientLourd, TObjetInterfacable)

 public:
  // AEvenements: the login events, kept alive while this object lives.
  // ANomCanal, AIdInterlocuteur: the client's channel and interlocutor.
  // APasserelle: the callback of the client's gateway; nil when the client
  // is connected directly.
  TGestionBlacklistageDoubleAuthentificationClientLourd(IPtr<IGestionEvenementsLogin> AEvenements, String ANomCanal,
                                                         const TGUID& AIdInterlocuteur,
                                                         IPtr<ICallbackPasserelleLogin> APasserelle = nullptr);

  void ResultatVerificationCodePIN(bool ASucces) override;
  void ResultatVerificationCodeReinitPIN(bool ASucces) override;

 private:
  // Raises the event E, then tells the gateway through ASignaler.
  template <class E>
  void Rapporter(bool ASucces, void (ICallbackPasserelleLogin::*ASignaler)(const String&, const TGUID&, bool));

  IPtr<IGestionEvenementsLogin> FEvenements;
  const String FNomCanal;
  const TGUID FIdInterlocuteur;
  IPtr<ICallbackPasserelleLogin> FPasserelle;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
