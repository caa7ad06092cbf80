// The contract of the SOAP port InfosServeurs: the data servers of the
// controller's user base (one server process per planning, each with its
// base file) and their secondary servers (web servers, web-service servers
// and data-exchange clients), as the user base records them. A server is
// designated by its GUID text.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// The kinds of secondary server the port shows: a relay shows as
// GS_ServiceWeb.
QL_ENUMERATION(TypeSWGenreServeurSecondaire, GS_ServeurHTTP, GS_ServiceWeb, GS_ClientEchangeData)

using TArrayOfGUID = std::vector<String>;
using TListeAdressesIP = std::vector<String>;

// A server's publication settings. DateDerniereUtilisation stays the zero
// date while the server was never used.
class TParametresPublication : public TRemotable {
  QL_CLASSE(TParametresPublication, TRemotable)

 public:
  String AdresseIPEcoute;
  // Ports are 16 bits wide, so 65535 is the highest that fits; 0 is what a new object holds until
  // a port is filled in.
  uint16_t PortTcpEcoute = 0;
  String AdresseIPEcouteAdmin;
  uint16_t PortTcpAdmin = 0;
  // Among the setters of the port, this field has one for secondary servers only
  // (SetChiffreServeurSecondaire), and so has Racine (SetRacineServeurSecondaire). For a data
  // server both can only be read here.
  bool Chiffre = false;
  String Racine;
  // The setters take this list whole, as one parameter. No operation adds or removes a single
  // address, so a client that wants to change one entry has to send the complete list.
  TListeAdressesIP AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  uint16_t PortTcpPublic = 0;
  // Read only through this port: no operation takes this date as a parameter.
  TDateHeureSoap DateDerniereUtilisation;
};
// The eleven fields again, in the order of their declaration. The list is kept by hand, so a field
// added, renamed or removed in the class has to be carried over here.
QL_ARTICLE(TParametresPublication, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin, Chiffre,
           Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic, DateDerniereUtilisation)

// A data server; empty (no settings) for a GUID that designates none.
class TInfosServeurDonnees : public TRemotable {
  QL_CLASSE(TInfosServeurDonnees, TRemotable)

 public:
  String GUID;
  // Data servers alone have this name beside the published one; TInfosServeurSecondaire has no
  // such field.
  String NomSysteme;
  String NomPublie;
  // No operation of the port sets this path, and CreerServeurDonnees does not take one either;
  // clients can only read it.
  String FichierBase;
  // Owned by this object and null until filled, so a reader tests it before use. Being a
  // unique_ptr, it also makes the class impossible to copy, which is why the arrays below hold
  // pointers to the objects and are moved, not copied.
  std::unique_ptr<TParametresPublication> ParametresPublication;
};
QL_ARTICLE(TInfosServeurDonnees, GUID, NomSysteme, NomPublie, FichierBase, ParametresPublication)

// A secondary server; empty (no settings) for a GUID that designates none.
class TInfosServeurSecondaire : public TRemotable {
  QL_CLASSE(TInfosServeurSecondaire, TRemotable)

 public:
  String GUID;
  String NomPublie;
  // An object left unfilled already says GS_ServeurHTTP, so the kind alone doesn't tell whether a
  // server was found; the missing ParametresPublication does.
  TypeSWGenreServeurSecondaire Genre = GS_ServeurHTTP;
  // The data server this one belongs to, the first argument of CreerServeurSecondaire. The port
  // has no setter for it, nor for Genre: through this contract both are chosen at creation.
  String GUIDServeurDonnees;
  std::unique_ptr<TParametresPublication> ParametresPublication;
};
QL_ARTICLE(TInfosServeurSecondaire, GUID, NomPublie, Genre, GUIDServeurDonnees, ParametresPublication)

using TArrayOfInfosServeurDonnees = std::vector<std::unique_ptr<TInfosServeurDonnees>>;
using TArrayOfInfosServeurSecondaire = std::vector<std::unique_ptr<TInfosServeurSecondaire>>;

// Each operation that concerns one server carries its GUID, so the calls need no server selected
// beforehand. Settings are read together as a TParametresPublication but written one field per
// call: changing a listening address and its port takes two calls, and nothing in the contract
// groups them. The virtual base lets a class that implements several such interfaces share a
// single IInterface.
struct ISWInfosServeurs : virtual IInterface {
  // Identifies this interface among the others, so a declaration copied from here to start another
  // port needs a value of its own.
  static constexpr TGUID IID = QL_GUID("{4D91A6E3-27B8-4C5F-9E04-B83F1C6D2A77}");

  // Identifiers only: the details then take one GetInfosServeurDonnees per GUID, whereas
  // GetListeInfosServeursDonnees brings them all in one answer.
  virtual TArrayOfGUID GetListeServeurDonnees() = 0;
  // The administrator is the one numbered in the call; the port's two lists of this kind differ
  // only in giving GUIDs or whole objects.
  virtual TArrayOfGUID GetListeServeurDonneesDeLAdministrateur(uint32_t AIdentAdministrateur) = 0;
  // Returned by value, the vector hands its objects over to the caller along with their settings,
  // unlike the single-object operations, which return a bare pointer.
  virtual TArrayOfInfosServeurDonnees GetListeInfosServeursDonnees() = 0;
  virtual TArrayOfInfosServeurDonnees GetListeInfosServeursDonneesDeLAdministrateur(uint32_t AIdentAdministrateur) = 0;
  // A new object, freed by the run time once encoded (here and below).
  virtual TInfosServeurDonnees* GetInfosServeurDonnees(const String& AGUID) = 0;
  // The caller chooses the GUID, since the answer is a mere bool and could not bring one back.
  // Names and publication settings are not parameters either; they go through the Set operations
  // that follow.
  virtual bool CreerServeurDonnees(const String& AGUID) = 0;
  // The settings without the names or the base file, for a client that needs nothing else.
  // GetParametresPublicationServeurSecondaire answers with the same class.
  virtual TParametresPublication* GetParametresPublicationServeurDonnees(const String& AGUID) = 0;
  // Like the other setters, it answers nothing: a client that wants to see the recorded value
  // reads it back with GetInfosServeurDonnees.
  virtual void SetNomSystemeServeurDonnees(const String& AGUID, const String& ANomSysteme) = 0;
  virtual void SetNomPublieServeurDonnees(const String& AGUID, const String& ANomPublie) = 0;
  virtual void SetAdresseIPEcouteServeurDonnees(const String& AGUID, const String& AAdresseIPEcoute) = 0;
  virtual void SetPortTcpEcouteServeurDonnees(const String& AGUID, uint16_t APortTcpEcoute) = 0;
  // The second parameter lacks the A prefix that the other setters use. The spelling is the
  // request's element name and is repeated in the list below, so tidying it would change the WSDL
  // and break existing clients.
  virtual void SetAdresseIPEcouteAdminServeurDonnees(const String& AGUID, const String& AdresseIPEcouteAdmin) = 0;
  virtual void SetPortTcpAdminServeurDonnees(const String& AGUID, uint16_t APortTcpAdmin) = 0;
  virtual void SetAdressesIPLocaleServeurDonnees(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) = 0;
  virtual void SetNomMachineLocalServeurDonnees(const String& AGUID, const String& ANomMachineLocal) = 0;
  virtual void SetAdressePubliqueServeurDonnees(const String& AGUID, const String& AAdressePublique) = 0;
  virtual void SetPortTcpPublicServeurDonnees(const String& AGUID, uint16_t APortTcpPublic) = 0;
  // Takes no state, only the GUID: the port has no opposite operation, and the information classes
  // above have no field that shows the mark.
  virtual void MarquerServeurDonneesArrete(const String& AGUID) = 0;
  virtual void SupprimerServeurDonnees(const String& AGUID) = 0;
  // One kind per call, so listing all the secondary servers of a data server takes three calls,
  // one for each value of the enumeration. The alternative is GetListeInfosServeursSecondaires,
  // sorted by the client on GUIDServeurDonnees.
  virtual TArrayOfGUID GetListeServeursSecondaires(const String& AGUIDServeurDonnees,
                                                   TypeSWGenreServeurSecondaire AGenre) = 0;
  virtual TInfosServeurSecondaire* GetInfosServeurSecondaire(const String& AGUID) = 0;
  virtual TArrayOfInfosServeurSecondaire GetListeInfosServeursSecondaires() = 0;
  // The data server's GUID comes first, the new server's second. Both are plain texts, so the
  // compiler accepts them swapped.
  virtual bool CreerServeurSecondaire(const String& AGUIDServeurDonnees, const String& AGUIDServeurSecondaire,
                                      TypeSWGenreServeurSecondaire AGenre) = 0;
  virtual TParametresPublication* GetParametresPublicationServeurSecondaire(const String& AGUID) = 0;
  // This text and the default public URL are asked for by operations of their own; they are not
  // fields of TInfosServeurSecondaire, and the port has no setter for them.
  virtual String GetPrefixeURLServeurSecondaire(const String& AGUID) = 0;
  virtual String GetURLPubliqueParDefautServeurSecondaire(const String& AGUID) = 0;
  virtual void SetNomPublieServeurSecondaire(const String& AGUID, const String& ANomPublie) = 0;
  virtual void SetAdresseIPEcouteServeurSecondaire(const String& AGUID, const String& AAdresseIPEcoute) = 0;
  virtual void SetPortTcpEcouteServeurSecondaire(const String& AGUID, uint16_t APortTcpEcoute) = 0;
  virtual void SetAdresseIPEcouteAdminServeurSecondaire(const String& AGUID, const String& AdresseIPEcouteAdmin) = 0;
  virtual void SetPortTcpAdminServeurSecondaire(const String& AGUID, uint16_t APortTcpAdmin) = 0;
  virtual void SetChiffreServeurSecondaire(const String& AGUID, bool AChiffre) = 0;
  virtual void SetRacineServeurSecondaire(const String& AGUID, const String& ARacine) = 0;
  virtual void SetAdressesIPLocaleServeurSecondaire(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) = 0;
  virtual void SetNomMachineLocalServeurSecondaire(const String& AGUID, const String& ANomMachineLocal) = 0;
  virtual void SetAdressePubliqueServeurSecondaire(const String& AGUID, const String& AAdressePublique) = 0;
  virtual void SetPortTcpPublicServeurSecondaire(const String& AGUID, uint16_t APortTcpPublic) = 0;
  virtual void MarquerServeurSecondaireArrete(const String& AGUID) = 0;
  virtual void SupprimerServeurSecondaire(const String& AGUID) = 0;
  // Always refused ("obsolète").
  virtual String CorrigerEtatsServeursSelonRealite(bool AAvecCorrection) = 0;
};
// Ties each operation to the names of its parameters, given in the order of the C++ signature; an
// operation without parameters stands alone. The names are inside strings, so the compiler can't
// match them with the declarations: CreerServeurSecondaire, for instance, needs its three names in
// exactly that order. A new operation goes into the interface, into this list at the same place,
// and into the rights list below.
QL_SERVICE_INVOCABLE(
    ISWInfosServeurs, (GetListeServeurDonnees), (GetListeServeurDonneesDeLAdministrateur, "AIdentAdministrateur"),
    (GetListeInfosServeursDonnees), (GetListeInfosServeursDonneesDeLAdministrateur, "AIdentAdministrateur"),
    (GetInfosServeurDonnees, "AGUID"), (CreerServeurDonnees, "AGUID"),
    (GetParametresPublicationServeurDonnees, "AGUID"), (SetNomSystemeServeurDonnees, "AGUID, ANomSysteme"),
    (SetNomPublieServeurDonnees, "AGUID, ANomPublie"),
    (SetAdresseIPEcouteServeurDonnees, "AGUID, AAdresseIPEcoute"),
    (SetPortTcpEcouteServeurDonnees, "AGUID, APortTcpEcoute"),
    (SetAdresseIPEcouteAdminServeurDonnees, "AGUID, AdresseIPEcouteAdmin"),
    (SetPortTcpAdminServeurDonnees, "AGUID, APortTcpAdmin"),
    (SetAdressesIPLocaleServeurDonnees, "AGUID, AAdressesIPLocale"),
    (SetNomMachineLocalServeurDonnees, "AGUID, ANomMachineLocal"),
    (SetAdressePubliqueServeurDonnees, "AGUID, AAdressePublique"),
    (SetPortTcpPublicServeurDonnees, "AGUID, APortTcpPublic"), (MarquerServeurDonneesArrete, "AGUID"),
    (SupprimerServeurDonnees, "AGUID"), (GetListeServeursSecondaires, "AGUIDServeurDonnees, AGenre"),
    (GetInfosServeurSecondaire, "AGUID"), (GetListeInfosServeursSecondaires),
    (CreerServeurSecondaire, "AGUIDServeurDonnees, AGUIDServeurSecondaire, AGenre"),
    (GetParametresPublicationServeurSecondaire, "AGUID"), (GetPrefixeURLServeurSecondaire, "AGUID"),
    (GetURLPubliqueParDefautServeurSecondaire, "AGUID"), (SetNomPublieServeurSecondaire, "AGUID, ANomPublie"),
    (SetAdresseIPEcouteServeurSecondaire, "AGUID, AAdresseIPEcoute"),
    (SetPortTcpEcouteServeurSecondaire, "AGUID, APortTcpEcoute"),
    (SetAdresseIPEcouteAdminServeurSecondaire, "AGUID, AdresseIPEcouteAdmin"),
    (SetPortTcpAdminServeurSecondaire, "AGUID, APortTcpAdmin"), (SetChiffreServeurSecondaire, "AGUID, AChiffre"),
    (SetRacineServeurSecondaire, "AGUID, ARacine"),
    (SetAdressesIPLocaleServeurSecondaire, "AGUID, AAdressesIPLocale"),
    (SetNomMachineLocalServeurSecondaire, "AGUID, ANomMachineLocal"),
    (SetAdressePubliqueServeurSecondaire, "AGUID, AAdressePublique"),
    (SetPortTcpPublicServeurSecondaire, "AGUID, APortTcpPublic"), (MarquerServeurSecondaireArrete, "AGUID"),
    (SupprimerServeurSecondaire, "AGUID"), (CorrigerEtatsServeursSelonRealite, "AAvecCorrection"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWInfosServeurs,
    (GetListeServeurDonnees, DroitNiveau(nasAdministrateur)),
    (GetListeServeurDonneesDeLAdministrateur, DroitNiveau(nasAdministrateur)),
    (GetListeInfosServeursDonnees, DroitNiveau(nasAdministrateur)),
    (GetListeInfosServeursDonneesDeLAdministrateur, DroitNiveau(nasAdministrateur)),
    (GetInfosServeurDonnees, DroitNiveau(nasAdministrateur)),
    (CreerServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (GetParametresPublicationServeurDonnees, DroitNiveau(nasAdministrateur)),
    (SetNomSystemeServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetNomPublieServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetAdresseIPEcouteServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetPortTcpEcouteServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetAdresseIPEcouteAdminServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetPortTcpAdminServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetAdressesIPLocaleServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetNomMachineLocalServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetAdressePubliqueServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (SetPortTcpPublicServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (MarquerServeurDonneesArrete, DroitNiveau(nasSuperAdministrateur)),
    (SupprimerServeurDonnees, DroitNiveau(nasSuperAdministrateur)),
    (GetListeServeursSecondaires, DroitNiveau(nasAdministrateur)),
    (GetInfosServeurSecondaire, DroitNiveau(nasAdministrateur)),
    (GetListeInfosServeursSecondaires, DroitNiveau(nasAdministrateur)),
    (CreerServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (GetParametresPublicationServeurSecondaire, DroitNiveau(nasAdministrateur)),
    (GetPrefixeURLServeurSecondaire, DroitNiveau(nasAdministrateur)),
    (GetURLPubliqueParDefautServeurSecondaire, DroitNiveau(nasAdministrateur)),
    (SetNomPublieServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetAdresseIPEcouteServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetPortTcpEcouteServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetAdresseIPEcouteAdminServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetPortTcpAdminServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetChiffreServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetRacineServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetAdressesIPLocaleServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetNomMachineLocalServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetAdressePubliqueServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (SetPortTcpPublicServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (MarquerServeurSecondaireArrete, DroitNiveau(nasSuperAdministrateur)),
    (SupprimerServeurSecondaire, DroitNiveau(nasSuperAdministrateur)),
    (CorrigerEtatsServeursSelonRealite, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
