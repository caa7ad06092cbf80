// TSWInfosServeurs: the service class of the SOAP port InfosServeurs
// (I_SWInfosServeurs.h). One object per call; it keeps no state between
// calls. It reads the data-server and secondary-server tables of the user
// base currently open and makes every change through the base's
// transactional services, which check the current session's rights, journal
// and publish the change.
//
// The port's own guards come before the service, in this order: a GUID that
// designates no server ("Aucun serveur n'est associé à ce GUID"), an empty
// published name of a data server, a server in service for the settings it
// serves with ("Modification impossible : le serveur est actif."; a launched
// server may be changed), a server that is not stopped for its local machine
// name. Every change, the publication settings included, is answered with
// the service's own refusal as a fault: none is reported as a success.
//
// Reading an unknown GUID answers an empty record or list. Without the
// user-base manager (an administration server made without one) the port is
// registered all the same and every call answers that the user base is not
// open.
#pragma once

#include <cstdint>
#include <memory>

#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/soap/I_SWInfosServeurs.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

class TBaseXiUTI;
struct IServiceServeurDonnees;
struct IServiceServeurSecondaire;
struct TypeParametresPublication;

QL_RESOURCESTRING(SWInfosServeurs_RS_GUIDInconnu, u"Aucun serveur n'est associé à ce GUID")
QL_RESOURCESTRING(SWInfosServeurs_RS_ServeurActif, u"Modification impossible : le serveur est actif.")
QL_RESOURCESTRING(SWInfosServeurs_RS_ServeurNonArrete,
                  u"Modification impossible : le serveur doit être arreté pour réaliser cette modification.")
QL_RESOURCESTRING(SWInfosServeurs_RS_NomPublieObligatoire,
                  u"Modification impossible : le nom de publication est obligatoire et ne peut pas être vide.")
QL_RESOURCESTRING(SWInfosServeurs_RS_Obsolete, u"obsolète")

// The user base's kind of a kind the port shows, and the reverse (a relay
// shows as GS_ServiceWeb).
[[nodiscard]] TypeGenreServeurSecondaire GenreServeurSecondaireDeSW(TypeSWGenreServeurSecondaire AGenre);
[[nodiscard]] TypeSWGenreServeurSecondaire GenreSWDeServeurSecondaire(TypeGenreServeurSecondaire AGenre);

struct TComposantsSWInfosServeurs {
  IPtr<IGestionBaseUtilisateurs> GestionBaseUtilisateurs;
};

class TSWInfosServeurs final
    : public TImplemente<TSWInvokableClassAvec<TSWInfosServeurs, TComposantsSWInfosServeurs>, ISWInfosServeurs> {
  QL_CLASSE(TSWInfosServeurs, TSWInvokableClass)

 public:
  // Main thread, while no call runs.
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWInfosServeurs
  TArrayOfGUID GetListeServeurDonnees() override;
  TArrayOfGUID GetListeServeurDonneesDeLAdministrateur(uint32_t AIdentAdministrateur) override;
  TArrayOfInfosServeurDonnees GetListeInfosServeursDonnees() override;
  TArrayOfInfosServeurDonnees GetListeInfosServeursDonneesDeLAdministrateur(uint32_t AIdentAdministrateur) override;
  TInfosServeurDonnees* GetInfosServeurDonnees(const String& AGUID) override;
  bool CreerServeurDonnees(const String& AGUID) override;
  TParametresPublication* GetParametresPublicationServeurDonnees(const String& AGUID) override;
  void SetNomSystemeServeurDonnees(const String& AGUID, const String& ANomSysteme) override;
  void SetNomPublieServeurDonnees(const String& AGUID, const String& ANomPublie) override;
  void SetAdresseIPEcouteServeurDonnees(const String& AGUID, const String& AAdresseIPEcoute) override;
  void SetPortTcpEcouteServeurDonnees(const String& AGUID, uint16_t APortTcpEcoute) override;
  void SetAdresseIPEcouteAdminServeurDonnees(const String& AGUID, const String& AdresseIPEcouteAdmin) override;
  void SetPortTcpAdminServeurDonnees(const String& AGUID, uint16_t APortTcpAdmin) override;
  void SetAdressesIPLocaleServeurDonnees(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) override;
  void SetNomMachineLocalServeurDonnees(const String& AGUID, const String& ANomMachineLocal) override;
  void SetAdressePubliqueServeurDonnees(const String& AGUID, const String& AAdressePublique) override;
  void SetPortTcpPublicServeurDonnees(const String& AGUID, uint16_t APortTcpPublic) override;
  void MarquerServeurDonneesArrete(const String& AGUID) override;
  void SupprimerServeurDonnees(const String& AGUID) override;
  TArrayOfGUID GetListeServeursSecondaires(const String& AGUIDServeurDonnees,
                                           TypeSWGenreServeurSecondaire AGenre) override;
  TInfosServeurSecondaire* GetInfosServeurSecondaire(const String& AGUID) override;
  TArrayOfInfosServeurSecondaire GetListeInfosServeursSecondaires() override;
  bool CreerServeurSecondaire(const String& AGUIDServeurDonnees, const String& AGUIDServeurSecondaire,
                              TypeSWGenreServeurSecondaire AGenre) override;
  TParametresPublication* GetParametresPublicationServeurSecondaire(const String& AGUID) override;
  String GetPrefixeURLServeurSecondaire(const String& AGUID) override;
  String GetURLPubliqueParDefautServeurSecondaire(const String& AGUID) override;
  void SetNomPublieServeurSecondaire(const String& AGUID, const String& ANomPublie) override;
  void SetAdresseIPEcouteServeurSecondaire(const String& AGUID, const String& AAdresseIPEcoute) override;
  void SetPortTcpEcouteServeurSecondaire(const String& AGUID, uint16_t APortTcpEcoute) override;
  void SetAdresseIPEcouteAdminServeurSecondaire(const String& AGUID, const String& AdresseIPEcouteAdmin) override;
  void SetPortTcpAdminServeurSecondaire(const String& AGUID, uint16_t APortTcpAdmin) override;
  void SetChiffreServeurSecondaire(const String& AGUID, bool AChiffre) override;
  void SetRacineServeurSecondaire(const String& AGUID, const String& ARacine) override;
  void SetAdressesIPLocaleServeurSecondaire(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) override;
  void SetNomMachineLocalServeurSecondaire(const String& AGUID, const String& ANomMachineLocal) override;
  void SetAdressePubliqueServeurSecondaire(const String& AGUID, const String& AAdressePublique) override;
  void SetPortTcpPublicServeurSecondaire(const String& AGUID, uint16_t APortTcpPublic) override;
  void MarquerServeurSecondaireArrete(const String& AGUID) override;
  void SupprimerServeurSecondaire(const String& AGUID) override;
  String CorrigerEtatsServeursSelonRealite(bool AAvecCorrection) override;

 private:
  // What a guard asks of the server's state before a change.
  enum class TypeGardeEtat : uint8_t { NonEnService, Arrete };

  // The open user base; raises when none is.
  TBaseXiUTI& Base() const;
  // The record number of the live server of that GUID; raises "Aucun
  // serveur n'est associé à ce GUID" when there is none.
  uint32_t NumeroServeurDonneesExistant(const String& AGUID) const;
  uint32_t NumeroServeurSecondaireExistant(const String& AGUID) const;
  // The guards of a change: the server found, then its state checked.
  uint32_t GarderServeurDonnees(const String& AGUID, TypeGardeEtat AGarde) const;
  uint32_t GarderServeurSecondaire(const String& AGUID, TypeGardeEtat AGarde) const;
  IServiceServeurDonnees& ServiceServeurDonnees() const;
  IServiceServeurSecondaire& ServiceServeurSecondaire() const;
  // The data servers (record numbers, ascending) that the user of that
  // ident administers; none for an unknown ident.
  std::vector<uint32_t> ServeursDonneesAdministres(uint32_t AIdentAdministrateur) const;
  TArrayOfInfosServeurDonnees InfosServeursDonneesParNomSysteme(std::vector<uint32_t> ANumeros) const;
  // The secondary server's settings; nothing for an unknown GUID.
  const TypeParametresPublication* ParametresServeurSecondaire(const String& AGUID) const;
};

}  // namespace ql
