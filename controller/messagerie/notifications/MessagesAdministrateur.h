// The messages the controller keeps for the administrators of the product's
// applications (failed archivings and backups, clients to update or
// incompatible, short disk space, failed automatic imports and exports,
// resets of the administrative users and of rights). Each is a result that
// travels to the applications, where it is shown as a notification of the
// section "Administration"; none has a result text of its own. The
// controller makes none of them: it keeps those handed to it and reads back
// those it saved (controller/administration/ListeMessagesAEnvoyer.h).
//
// Serialized after the inherited result (its sub-results): Info for the
// TMessageAvecInfo family; T1 to T4 then D for the TMessageMiseAJourClient
// family; A, M, the count of L then its texts for
// TMessageEspaceDisqueInsuffisant.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/messagerie/notifications/I_GestionCentraleNotification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(MessagesAdministrateur_RS_EchecArchivage_S, u"Echec de l'archivage du %s")
QL_RESOURCESTRING(MessagesAdministrateur_RS_EchecSauvegarde_S, u"Echec de la sauvegarde de %s")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ClientAMettreAJour, u"Une application client à mettre à jour")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ClientPartage_SSS,
                  u"Un %0:s installé sur un autre ordinateur n'est pas dans la bonne version.\r\n"
                  u"Il s'agit d'un client partagé installé sur %1:s.\r\n\r\n"
                  u"Nous vous conseillons d'installer la mise à jour %2:s sur cet autre poste.")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ApplicationAMettreAJour_S, u"Une application %s à mettre à jour")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ClientSpecifique_SSSSSS,
                  u"Le %s installé sur %s s'est connecté le %s à %s au serveur.\r\n"
                  u"Sa version (%s) était antérieure à celle du serveur (%s), nous vous conseillons de procéder à sa "
                  u"mise à jour.")
QL_RESOURCESTRING(MessagesAdministrateur_RS_TentativeConnexion, u"Tentative de connexion")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ApplicationIncompatible_SSS,
                  u"L'application %0:s a tenté de se connecter au %1:s depuis le poste \"%2:s\".")
QL_RESOURCESTRING(MessagesAdministrateur_RS_UneApplicationIncompatible_SS,
                  u"Une application a tenté de se connecter au %0:s depuis le poste \"%1:s\".")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ConseilDesinstallation,
                  u"Il est vivement conseillé de désinstaller cette application ou de modifier ses paramètres de "
                  u"connexion.")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ReinitialisationUtilisateurs, u"Réinitialisation utilisateurs")
QL_RESOURCESTRING(MessagesAdministrateur_RS_UtilisateursSupprimes,
                  u"Suite à une erreur, vos utilisateurs administratifs ont dû être supprimés.")
QL_RESOURCESTRING(MessagesAdministrateur_RS_EspaceDisqueInsuffisant, u"Espace disque insuffisant")
QL_RESOURCESTRING(MessagesAdministrateur_RS_EspaceNecessaire_SDS,
                  u"Pour assurer son fonctionnement, %0:s nécessite %1:d Mo d'espace disque disponible.\r\n"
                  u"Certains lecteurs du poste où est installé cette application ne remplissent pas ces conditions "
                  u": %2:s.")
QL_RESOURCESTRING(MessagesAdministrateur_RS_EchecImportExportAuto, u"Echec des import/export automatiques")
QL_RESOURCESTRING(MessagesAdministrateur_RS_ReinitialisationAutorisations, u"Réinitialisation des autorisations")

// The drive part of a path: a drive letter with its colon ("C:"), or the
// server and share of a network path ("\\serveur\partage"); empty for
// anything else.
String PartieLecteurChemin(StringView AChemin);

// The base of the messages carrying one text, Info.
class TMessageAvecInfo : public TImplemente<TResultatAvecTitre, IGestionCentraleNotification> {
  QL_CLASSE(TMessageAvecInfo, TResultatAvecTitre)

 public:
  explicit TMessageAvecInfo(String AInfo = String()) : FInfo(std::move(AInfo)) {}

  const String& Info() const { return FInfo; }
  void SetInfo(String AInfo) { FInfo = std::move(AInfo); }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FInfo;
};

// Info: what was to be archived.
class TMessageEchecArchivage : public TMessageAvecInfo {
  QL_CLASSE(TMessageEchecArchivage, TMessageAvecInfo)

 public:
  using TMessageAvecInfo::TMessageAvecInfo;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// Info: what was to be backed up.
class TMessageEchecSauvegarde : public TMessageAvecInfo {
  QL_CLASSE(TMessageEchecSauvegarde, TMessageAvecInfo)

 public:
  using TMessageAvecInfo::TMessageAvecInfo;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// Info: the failures, shown as they are.
class TMessageEchecImportExportAuto : public TMessageAvecInfo {
  QL_CLASSE(TMessageEchecImportExportAuto, TMessageAvecInfo)

 public:
  using TMessageAvecInfo::TMessageAvecInfo;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// Info: the rights that were reset, shown as they are.
class TMessageCorrectionDroitsProfils : public TMessageAvecInfo {
  QL_CLASSE(TMessageCorrectionDroitsProfils, TMessageAvecInfo)

 public:
  using TMessageAvecInfo::TMessageAvecInfo;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// The base of the messages about a client application: four texts whose
// meaning each subclass gives, and a date-time.
class TMessageMiseAJourClient : public TImplemente<TResultat, IGestionCentraleNotification> {
  QL_CLASSE(TMessageMiseAJourClient, TResultat)

 public:
  TMessageMiseAJourClient() = default;
  TMessageMiseAJourClient(String AT1, String AT2, String AT3, String AT4, TDateTime AD)
      : FT1(std::move(AT1)), FT2(std::move(AT2)), FT3(std::move(AT3)), FT4(std::move(AT4)), FD(AD) {}

  const String& T1() const { return FT1; }
  const String& T2() const { return FT2; }
  const String& T3() const { return FT3; }
  const String& T4() const { return FT4; }
  TDateTime D() const { return FD; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FT1;
  String FT2;
  String FT3;
  String FT4;
  TDateTime FD = 0;
};

// T1 the application, T3 the version of the update to install, T4 the path
// of the shared client.
class TMessageMiseAJourClientSurDisqueDistant : public TMessageMiseAJourClient {
  QL_CLASSE(TMessageMiseAJourClientSurDisqueDistant, TMessageMiseAJourClient)

 public:
  using TMessageMiseAJourClient::TMessageMiseAJourClient;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// T1 the application, T2 its version, T3 the server's version, T4 the
// machine, D when it connected.
class TMessageMiseAJourClientSpecifique : public TMessageMiseAJourClient {
  QL_CLASSE(TMessageMiseAJourClientSpecifique, TMessageMiseAJourClient)

 public:
  using TMessageMiseAJourClient::TMessageMiseAJourClient;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// T1 the server connected to, T2 the application (may be empty), T4 the
// machine.
class TMessageClientIncompatible : public TMessageMiseAJourClient {
  QL_CLASSE(TMessageClientIncompatible, TMessageMiseAJourClient)

 public:
  using TMessageMiseAJourClient::TMessageMiseAJourClient;
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

class TMessageReinitialisationProfils : public TImplemente<TResultatAvecTitre, IGestionCentraleNotification> {
  QL_CLASSE(TMessageReinitialisationProfils, TResultatAvecTitre)

 public:
  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
};

// The application A needs M megabytes free, which none of the drives L has.
class TMessageEspaceDisqueInsuffisant : public TImplemente<TResultatAvecTitre, IGestionCentraleNotification> {
  QL_CLASSE(TMessageEspaceDisqueInsuffisant, TResultatAvecTitre)

 public:
  TMessageEspaceDisqueInsuffisant() = default;
  TMessageEspaceDisqueInsuffisant(String AA, int64_t AM, std::vector<String> AL)
      : FA(std::move(AA)), FM(AM), FL(std::move(AL)) {}

  const String& A() const { return FA; }
  int64_t M() const { return FM; }
  const std::vector<String>& L() const { return FL; }

  void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) override;
  // The count of L is checked against the data left before anything is
  // kept.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FA;
  int64_t FM = 0;
  std::vector<String> FL;
};

}  // namespace ql
