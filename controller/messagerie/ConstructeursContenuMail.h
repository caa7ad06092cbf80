// The texts of the mails sent to users: each builder gives, for one user,
// the HTML body of the mail (or nothing: the user gets no mail) and the
// subject. The connection codes (login and password) and the access to the
// hosting console.
#pragma once

#include <cstdint>
#include <utility>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(ConstructeursContenuMail_RS_Signature, u"Cordialement,\r\n\tLe responsable de l'hébergement")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_ConnexionAvecConsole,
                  u"«CivPrenomNom»,\r\n\r\nVeuillez trouver ci-joint les différents codes permettant :\r\n - "
                  u"d'accéder à la console d'hébergement «Produit»,\r\n - de vous connecter à «Produit» à partir "
                  u"du Client installé sur votre poste ou de l'Espace «Produit».net via votre navigateur.\r\n\r\n\t- "
                  u"Identifiant de connexion : «Identifiant»\r\n\t- Mot de passe : «MotDePasse»\r\n\tLa saisie du "
                  u"mot de passe doit respecter les minuscules et majuscules.")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_ConnexionSansConsole,
                  u"«CivPrenomNom»,\r\n\r\nVeuillez trouver ci-joint les différents codes permettant de vous "
                  u"connecter à «Produit» à partir du Client installé sur votre poste ou de l'Espace «Produit».net "
                  u"via votre navigateur.\r\n\t- Identifiant de connexion : «Identifiant»\r\n\t- Mot de passe : "
                  u"«MotDePasse»\r\n\tLa saisie du mot de passe doit respecter les minuscules et majuscules.")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_FinMotDePasseTemporaire,
                  u"Ces codes sont obligatoires lors de la première connexion, pour des raisons de sécurité vous "
                  u"serez immédiatement invité à personnaliser votre mot de passe.")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_FinMotDePassePersonnalise,
                  u"Ces codes sont obligatoires lors de la première connexion, vous pourrez, par la suite, "
                  u"facilement les personnaliser.")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_AccesConsole,
                  u"«CivPrenomNom»,\r\n\r\n«Produit» est désormais hébergé par QUORLANE, ainsi l'administration de "
                  u"vos serveurs se fait au travers de l'application « Console d'hébergement », fonctionnant "
                  u"exclusivement sous Windows, que vous pouvez télécharger à l'adresse suivante : "
                  u"«URLHebergement»\r\nL'accès à cette console requiert :\r\n\t- le numéro d'hébergement "
                  u"«NumeroHebergement»,\r\n\t- vos identifiant et mot de passe «Produit».\r\n\r\nL'accès à la base "
                  u"de données s'effectue toujours au travers du Client installé sur votre poste ou de l'Espace "
                  u"«Produit».net via votre navigateur.")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_ObjetCleAutorisation, u"Code d'activation de la console d'hébergement")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_CleAutorisation,
                  u"«CivPrenomNom»,\r\n\r\nSuite à votre installation de la console d'hébergement, veuillez trouver "
                  u"ci-dessous le code permettant d'activer son utilisation.\r\n\t«MotDePasse»\r\n\r\nCe code est à "
                  u"renseigner dans le champ prévu à cet effet.")
QL_RESOURCESTRING(ConstructeursContenuMail_RS_ObjetConnexion_S, u"Connexion à %s")

// The display format of a user's name in the mails: title, first name, name.
inline constexpr uint8_t kFormatNomMailUtilisateur = 5;

struct IConstructeurContenuMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{24B2C8C6-7B54-47E6-BFC9-04DD75693D63}");

  // The HTML body of the mail to the user ANumero (a record of the builder's
  // user table) into ACorps; false: this user gets no mail.
  [[nodiscard]] virtual bool Construire(uint32_t ANumero, const String& ANomProduit, String& ACorps) = 0;
  [[nodiscard]] virtual String GetObjet(const String& ANomProduit) = 0;
};

// The login and password of the user (in clear), with the hosting console
// or without, as the user's record allows; the closing sentence says
// whether the password is temporary.
class TConstructeurMailConnexion : public TImplemente<TObjetInterfacable, IConstructeurContenuMail> {
  QL_CLASSE(TConstructeurMailConnexion, TObjetInterfacable)

 public:
  explicit TConstructeurMailConnexion(const TXiUtilisateur& AUtilisateurs)
      : TImplemente(true), FUtilisateurs(AUtilisateurs) {}

  // False when the display name, the login or the password is empty.
  [[nodiscard]] bool Construire(uint32_t ANumero, const String& ANomProduit, String& ACorps) override;
  [[nodiscard]] String GetObjet(const String& ANomProduit) override;

 private:
  const TXiUtilisateur& FUtilisateurs;
};

// Where the hosting console is downloaded and the hosting number.
class TConstructeurMailConsole : public TImplemente<TObjetInterfacable, IConstructeurContenuMail> {
  QL_CLASSE(TConstructeurMailConsole, TObjetInterfacable)

 public:
  TConstructeurMailConsole(const TXiUtilisateur& AUtilisateurs, String AUrlHebergement, String ANumeroHebergement)
      : TImplemente(true),
        FUtilisateurs(AUtilisateurs),
        FUrlHebergement(std::move(AUrlHebergement)),
        FNumeroHebergement(std::move(ANumeroHebergement)) {}

  // Always true.
  [[nodiscard]] bool Construire(uint32_t ANumero, const String& ANomProduit, String& ACorps) override;
  [[nodiscard]] String GetObjet(const String& ANomProduit) override;

 private:
  const TXiUtilisateur& FUtilisateurs;
  String FUrlHebergement;
  String FNumeroHebergement;
};

}  // namespace ql
