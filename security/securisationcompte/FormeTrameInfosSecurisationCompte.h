// How the generated interfaces lay TypeInfosSecurisationCompte in a call
// block: as its remote form (FormeDistanteInfosSecurisationCompte.h), each
// obfuscated value converted as the generated code converts it alone.
// Included, after InterfaceGeneree.h, only by the .cpp that implements a
// contract carrying the record (QL_SERVICE_INVOCABLE_IMPLEMENTATION).
#pragma once

#include <cstdint>
#include <utility>

#include "framework/invocation/services/InterfaceGeneree.h"
#include "security/securisationcompte/FormeDistanteInfosSecurisationCompte.h"

namespace ql::generee {

// Converts the account-securing record to its remote form and back, so that a call block can carry
// it. The login and the seven password-typed values each go through the conversion of their own
// type, with the serializer found at their position in the record; the nine other fields are
// plainly assigned. Verifier tells whether a serializer has the shape the conversions rely on,
// since they look fields up by position without checking again. One table of positions and member
// pointers drives checking, both conversions and release, which keeps the four in step.
template <>
struct TFormeTrame<TypeInfosSecurisationCompte> {
  using Forme = TFormeDistanteInfosSecurisationCompte;
  using Login = TFormeTrame<TypeLoginOffusque>;
  using MotDePasse = TFormeTrame<TypeMotDePasseOffusque>;
  static constexpr bool Convertie = true;
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }

  // The obfuscated fields: their position among the record's fields and
  // their members in both forms.
  struct TChampOffusque {
    int32_t Position;
    // FLogin cannot join the table: it is converted through Login, not MotDePasse, so each method
    // handles it apart.
    TypeMotDePasseOffusque TypeInfosSecurisationCompte::*Valeur;
    TFormeTrameValeurOffusquee Forme::*FormeValeur;
  };
  // Positions count from 0 in the order of the QL_ARTICLE list of the remote form: FCodePIN is
  // ninth there, hence 8. Inserting or moving a field there shifts the positions after it, and
  // this table must follow.
  static constexpr TChampOffusque kMotsDePasse[] = {
      {6, &TypeInfosSecurisationCompte::FMotDePassePersonnalise, &Forme::FMotDePassePersonnalise},
      {8, &TypeInfosSecurisationCompte::FCodePIN, &Forme::FCodePIN},
      {9, &TypeInfosSecurisationCompte::FCodeReinitPIN, &Forme::FCodeReinitPIN},
      {11, &TypeInfosSecurisationCompte::FIdentifiantSysteme, &Forme::FIdentifiantSysteme},
      {12, &TypeInfosSecurisationCompte::FLibelleSysteme, &Forme::FLibelleSysteme},
      {13, &TypeInfosSecurisationCompte::FLibelleSaisi, &Forme::FLibelleSaisi},
      {16, &TypeInfosSecurisationCompte::FJetonReconnexionDoubleAuth, &Forme::FJetonReconnexionDoubleAuth},
  };
  static constexpr int32_t kPositionLogin = 0;
  // 1 login + 7 table entries + 9 simple fields = 17, so the last valid position is 16, the
  // reconnection token.
  static constexpr int32_t kNombreChamps = 17;

  // The cast to a reference throws std::bad_cast when the serializer is not a record's.
  static ISerialisateurParametre& Champ(ISerialisateurParametre& ASerialisateur, int32_t APosition) {
    return *dynamic_cast<TSerialisateurParametreRecord&>(ASerialisateur).GetChamp(APosition)->Serialisateur;
  }
  // The fields of the same type in both forms, either way.
  template <class TSource, class TCible>
  static void CopierChampsSimples(const TSource& ASource, TCible& ACible) {
    // A field forgotten here still compiles, but its value is silently lost in both directions.
    ACible.FNom = ASource.FNom;
    ACible.FEmailOcculte = ASource.FEmailOcculte;
    ACible.FActions = ASource.FActions;
    ACible.FRaisonPersoMDP = ASource.FRaisonPersoMDP;
    ACible.FReInitCodePINPossible = ASource.FReInitCodePINPossible;
    ACible.FModeChoisi = ASource.FModeChoisi;
    ACible.FGenreSourceConnexion = ASource.FGenreSourceConnexion;
    ACible.FAvecEnregistrementSource = ASource.FAvecEnregistrementSource;
    ACible.FChangementStrategieImpose = ASource.FChangementStrategieImpose;
  }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    auto* enregistrement = dynamic_cast<TSerialisateurParametreRecord*>(&ASerialisateur);
    // The order matters: the null test protects NombreChamps, and the field count is confirmed
    // before Champ asks for a position.
    if (enregistrement == nullptr || ASerialisateur.Taille() != TailleTrame() ||
        enregistrement->NombreChamps() != kNombreChamps || !Login::Verifier(Champ(ASerialisateur, kPositionLogin)))
      return false;
    for (const TChampOffusque& champ : kMotsDePasse)
      if (!MotDePasse::Verifier(Champ(ASerialisateur, champ.Position))) return false;
    return true;
  }
  static void VersTrame(const TypeInfosSecurisationCompte& AValeur, Forme& AForme,
                        ISerialisateurParametre& ASerialisateur) {
    Login::VersTrame(AValeur.FLogin, AForme.FLogin, Champ(ASerialisateur, kPositionLogin));
    for (const TChampOffusque& champ : kMotsDePasse)
      MotDePasse::VersTrame(AValeur.*champ.Valeur, AForme.*champ.FormeValeur, Champ(ASerialisateur, champ.Position));
    CopierChampsSimples(AValeur, AForme);
  }
  static void DepuisTrame(const Forme& AForme, TypeInfosSecurisationCompte& AValeur,
                          ISerialisateurParametre& ASerialisateur) {
    // Filled apart, so that a conversion that throws midway leaves AValeur as it was.
    TypeInfosSecurisationCompte valeur;
    Login::DepuisTrame(AForme.FLogin, valeur.FLogin, Champ(ASerialisateur, kPositionLogin));
    for (const TChampOffusque& champ : kMotsDePasse)
      MotDePasse::DepuisTrame(AForme.*champ.FormeValeur, valeur.*champ.Valeur, Champ(ASerialisateur, champ.Position));
    CopierChampsSimples(AForme, valeur);
    AValeur = std::move(valeur);
  }
  static void Liberer(Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    // Covers the same eight fields that VersTrame converts; the simple ones are left alone.
    Login::Liberer(AForme.FLogin, Champ(ASerialisateur, kPositionLogin));
    for (const TChampOffusque& champ : kMotsDePasse)
      MotDePasse::Liberer(AForme.*champ.FormeValeur, Champ(ASerialisateur, champ.Position));
  }
};

}  // namespace ql::generee
