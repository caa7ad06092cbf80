// The contract of the SOAP port ParametresMessagerie: the controller's SMTP
// sending settings read and written, their test against the server, and the
// outcome of a mail batch sent in the background. The operations meant for
// server-side sending by API, mail notifications and a dedicated storage
// forward to components the controller does not have.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// What a read answers in place of a stored password (nothing when none is
// stored); a write that sends it back keeps the stored password.
inline constexpr char16_t kMasqueMotDePasseMessagerie[] = u"********";

// The settings of the sender account in use and of the SMTP server; the
// identifier travels in clear, the password in clear on a write only.
class TParametresMessagerie : public TRemotable {
  QL_CLASSE(TParametresMessagerie, TRemotable)

 public:
  String NomServeur;
  uint16_t PortTcpServeur = 0;
  String NomExpediteur;
  String AdresseExpediteur;
  String AdresseReponse;
  bool ConserverUneCopie = false;
  String AdresseDesCopies;
  bool TousEnCopieCachee = false;
  bool AvecAuthentification = false;
  String Identifiant;
  String MotDePasse;
  bool TLSImplicite = false;
  bool SansChiffrement = false;
  bool AccepterAnciennesVersionsTLS = false;
  // Milliseconds a reply.
  uint32_t TimeOut = 0;
};
QL_ARTICLE(TParametresMessagerie, NomServeur, PortTcpServeur, NomExpediteur, AdresseExpediteur, AdresseReponse,
           ConserverUneCopie, AdresseDesCopies, TousEnCopieCachee, AvecAuthentification, Identifiant, MotDePasse,
           TLSImplicite, SansChiffrement, AccepterAnciennesVersionsTLS, TimeOut)

class TResultatTestMessagerie : public TRemotable {
  QL_CLASSE(TResultatTestMessagerie, TRemotable)

 public:
  bool Succes = false;
  // The dialogue with the server, credentials masked.
  String Trace;
};
QL_ARTICLE(TResultatTestMessagerie, Succes, Trace)

class TResultatEnvoiEmails : public TRemotable {
  QL_CLASSE(TResultatEnvoiEmails, TRemotable)

 public:
  String Rapport;
  bool AuMoinsUnEchec = false;
  // The errors' messages joined by CR LF.
  String DetailsEchec;
};
QL_ARTICLE(TResultatEnvoiEmails, Rapport, AuMoinsUnEchec, DetailsEchec)

struct ISWParametresMessagerie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5D0E7A93-2C4B-4E18-A6F1-83B95C2D07E4}");

  virtual void SetParametresMessagerie(TParametresMessagerie* AParametres) = 0;
  // A new object, freed by the run time once encoded.
  virtual TParametresMessagerie* GetParametresMessagerie() = 0;
  virtual void SetEnvoiServeurPossible(bool APossible) = 0;
  virtual bool GetEnvoiServeurPossible() = 0;
  virtual TResultatTestMessagerie* Tester() = 0;
  // Nil while the batch runs, once its outcome was taken, or for an
  // identifier the sender does not know.
  virtual TResultatEnvoiEmails* RecupererResultatEnvoiEmail(const String& AIdentifiantEnvoiMail) = 0;
  virtual void SetStockageDedieApplicatif(bool AStockageDedieApplicatif) = 0;
  virtual void SetEnvoiParApi(bool AEnvoiParApi) = 0;
  virtual bool GetEnvoiParApi() = 0;
  virtual void SetNomExpediteur(const String& ANomExpediteur) = 0;
  virtual String GetNomExpediteur() = 0;
  virtual void SetAdresseExpediteurParApi(const String& AAdresseExpediteurParApi) = 0;
  virtual String GetAdresseExpediteurParApi() = 0;
  virtual void SetActivationNotificationsMail(bool AActivationNotificationsMail) = 0;
  virtual bool GetActivationNotificationsMail() = 0;
  virtual void ConfigurerRecuperationStatutEnvoiEmails(int32_t ADecalageEnSecondes,
                                                       int32_t APeriodeTacheRecuperationEnMinutes) = 0;
  virtual void RecupererStatutEnvoiEmails() = 0;
};
QL_SERVICE_INVOCABLE(ISWParametresMessagerie, (SetParametresMessagerie, "AParametres"), (GetParametresMessagerie),
                     (SetEnvoiServeurPossible, "APossible"), (GetEnvoiServeurPossible), (Tester),
                     (RecupererResultatEnvoiEmail, "AIdentifiantEnvoiMail"),
                     (SetStockageDedieApplicatif, "AStockageDedieApplicatif"), (SetEnvoiParApi, "AEnvoiParApi"),
                     (GetEnvoiParApi), (SetNomExpediteur, "ANomExpediteur"), (GetNomExpediteur),
                     (SetAdresseExpediteurParApi, "AAdresseExpediteurParApi"), (GetAdresseExpediteurParApi),
                     (SetActivationNotificationsMail, "AActivationNotificationsMail"),
                     (GetActivationNotificationsMail),
                     (ConfigurerRecuperationStatutEnvoiEmails, "ADecalageEnSecondes, APeriodeTacheRecuperationEnMinutes"),
                     (RecupererStatutEnvoiEmails))

// Every operation needs a super administrator.
QL_DROITS_SERVICE_INVOCABLE(ISWParametresMessagerie,
    (SetParametresMessagerie, DroitNiveau(nasSuperAdministrateur)),
    (GetParametresMessagerie, DroitNiveau(nasSuperAdministrateur)),
    (SetEnvoiServeurPossible, DroitNiveau(nasSuperAdministrateur)),
    (GetEnvoiServeurPossible, DroitNiveau(nasSuperAdministrateur)),
    (Tester, DroitNiveau(nasSuperAdministrateur)),
    (RecupererResultatEnvoiEmail, DroitNiveau(nasSuperAdministrateur)),
    (SetStockageDedieApplicatif, DroitNiveau(nasSuperAdministrateur)),
    (SetEnvoiParApi, DroitNiveau(nasSuperAdministrateur)),
    (GetEnvoiParApi, DroitNiveau(nasSuperAdministrateur)),
    (SetNomExpediteur, DroitNiveau(nasSuperAdministrateur)),
    (GetNomExpediteur, DroitNiveau(nasSuperAdministrateur)),
    (SetAdresseExpediteurParApi, DroitNiveau(nasSuperAdministrateur)),
    (GetAdresseExpediteurParApi, DroitNiveau(nasSuperAdministrateur)),
    (SetActivationNotificationsMail, DroitNiveau(nasSuperAdministrateur)),
    (GetActivationNotificationsMail, DroitNiveau(nasSuperAdministrateur)),
    (ConfigurerRecuperationStatutEnvoiEmails, DroitNiveau(nasSuperAdministrateur)),
    (RecupererStatutEnvoiEmails, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
