// The MIME type of a file by its extension, from a fixed table, and named
// constants for the types the system writes itself.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TTypesMIME {
 public:
  // A subtype ("vnd.ms-excel") and the extensions (without dot) it is for.
  class TSousTypeMIME {
   public:
    TSousTypeMIME(String aNom, std::vector<String> aExtensions);
    const String& Nom() const { return FNom; }
    // One of the extensions equals aExtension without regard to case.
    bool ContientLExtension(StringView aExtension) const;

   private:
    String FNom;
    std::vector<String> FExtensions;
  };

  // A top-level type ("image") and its subtypes, in order of addition.
  class TTypeMIMEPrincipal {
   public:
    TTypeMIMEPrincipal(String aNom, std::vector<std::unique_ptr<TSousTypeMIME>> aSousTypes = {});
    const String& Nom() const { return FNom; }
    void AjouterSousType(std::unique_ptr<TSousTypeMIME> aSousType);
    // The first subtype holding the extension; false and nullptr when none.
    bool SousTypeDeLExtension(StringView aExtension, const TSousTypeMIME*& aSousType) const;

   private:
    String FNom;
    std::vector<std::unique_ptr<TSousTypeMIME>> FSousTypes;
  };

  static constexpr StringView C_ApplicationMsWord = u"application/msword";
  static constexpr StringView C_ApplicationOctetStream = u"application/octet-stream";
  static constexpr StringView C_ApplicationMsExcel = u"application/vnd.ms-excel";
  static constexpr StringView C_ApplicationMsPowerPoint = u"application/vnd.ms-powerpoint";
  static constexpr StringView C_ApplicationJavascript = u"application/x-javascript";
  static constexpr StringView C_ApplicationJSON = u"application/json";
  static constexpr StringView C_ApplicationBinary = u"application/binary";
  static constexpr StringView C_ImageBmp = u"image/bmp";
  static constexpr StringView C_ImageJpeg = u"image/jpeg";
  static constexpr StringView C_ImageTiff = u"image/tiff";
  static constexpr StringView C_ImagePng = u"image/png";
  static constexpr StringView C_ImageXIcon = u"image/ico";
  static constexpr StringView C_TexteCss = u"text/css";
  static constexpr StringView C_TexteHtml = u"text/html";
  static constexpr StringView C_TextePlain = u"text/plain";

  explicit TTypesMIME(std::vector<std::unique_ptr<TTypeMIMEPrincipal>> aTypes = {});
  void AjouterTypeMIME(std::unique_ptr<TTypeMIMEPrincipal> aTypeMIME);
  // The first top-level type, in order, with a subtype holding the extension,
  // and that subtype; false and both nullptr when none.
  bool GetTypeEtSousTypeMIMEPourLExtension(StringView aExtension, const TTypeMIMEPrincipal*& aType,
                                           const TSousTypeMIME*& aSousType) const;
  // "type/subtype" for the extension (a leading "." dropped, a lone "."
  // kept); C_ApplicationOctetStream when the table does not hold it.
  String StrMIMEPourLExtension(StringView aExtension) const;

 private:
  std::vector<std::unique_ptr<TTypeMIMEPrincipal>> FTypesMIME;
};

// The process-wide table of the common types, made on first use and freed
// at the framework's finalisation.
class TTypesMIMECourants : public TClasseFinalisable {
 public:
  static String StrMIMEPourLExtension(StringView aExtension);
  static void Finaliser();

 private:
  static inline std::mutex FVerrou;
  static inline std::unique_ptr<TTypesMIME> FTypesMIME;
};

}  // namespace ql
