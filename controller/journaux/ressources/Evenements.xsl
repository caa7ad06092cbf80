<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows the event journal of an HTTP server ("Evenements"): one row an
     exchange, the attributes of its element "E" as columns. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Evenements</title>
      </head>
      <body>
        <table border="1">
          <tr>
            <th>H</th><th>IP</th><th>M</th><th>URI</th><th>S</th><th>X</th>
            <th>NS</th><th>NO</th><th>A</th><th>ERR</th><th>E</th>
          </tr>
          <xsl:for-each select="/*/E">
            <tr>
              <td><xsl:value-of select="@H"/></td>
              <td><xsl:value-of select="@IP"/></td>
              <td><xsl:value-of select="@M"/></td>
              <td><xsl:value-of select="@URI"/></td>
              <td><xsl:value-of select="@S"/></td>
              <td><xsl:value-of select="@X"/></td>
              <td><xsl:value-of select="@NS"/></td>
              <td><xsl:value-of select="@NO"/></td>
              <td><xsl:value-of select="@A"/></td>
              <td><xsl:value-of select="@ERR"/></td>
              <td><xsl:value-of select="@E"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
