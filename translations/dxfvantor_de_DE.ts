<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ChainAdmPanel1Widget</name>
    <message>
        <location filename="../app/ChainAdmPanel1Widget.cpp" line="18"/>
        <source>Path properites</source>
        <translation>Pfad-Eigenschaften</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmPanel1Widget.cpp" line="19"/>
        <source>Path generator</source>
        <translation>Pfadgenerator</translation>
    </message>
</context>
<context>
    <name>ChainAdmWidget</name>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="43"/>
        <source>Path Tree</source>
        <translation>Pfadbaum</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="44"/>
        <source>Tool path list</source>
        <translation>Werkzeugpfade</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="45"/>
        <source>Tool properites</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="48"/>
        <source>Load file</source>
        <translation>Datei laden</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="49"/>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="50"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="51"/>
        <source>Import DXF</source>
        <translation>DXF importieren</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="134"/>
        <source>Save changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="135"/>
        <source>The document has been modified. Do you want to save your changes?</source>
        <translation>Das Dokument wurde geändert. Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="206"/>
        <source>Open DXF File</source>
        <translation>DXF-Datei öffnen</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="206"/>
        <source>DXF (*.dxf)</source>
        <translation>DXF (*.dxf)</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="241"/>
        <source>Save VNT File</source>
        <translation>VNT-Datei speichern</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="241"/>
        <location filename="../app/ChainAdmWidget.cpp" line="260"/>
        <source>VNT (*.vnt)</source>
        <translation>VNT (*.vnt)</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="260"/>
        <source>Open VNT File</source>
        <translation>VNT-Datei öffnen</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="275"/>
        <source>Deprecated file version</source>
        <translation>Veraltete Dateiversion</translation>
    </message>
    <message>
        <location filename="../app/ChainAdmWidget.cpp" line="276"/>
        <source>This file is from an outdated version of the program. There is no tool definition - all tool paths defined in the file will be assigned to the current &quot;default&quot; tool. During import of working paths glitches can occur. Import anyway?</source>
        <translation>Diese Datei stammt aus einer veralteten Version des Programms. Sie enthält keine Werkzeugdefinitionen - alle Werkzeugpfade der Datei werden dem aktuellen Werkzeug &quot;default&quot; zugeordnet. Beim Import der Bearbeitungspfade können Fehler auftreten. Trotzdem importieren?</translation>
    </message>
</context>
<context>
    <name>ChainDataDisp</name>
    <message>
        <location filename="../app/ChainDataDisp.cpp" line="15"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../app/ChainDataDisp.cpp" line="16"/>
        <source>Swap direction</source>
        <translation>Richtung umkehren</translation>
    </message>
    <message>
        <location filename="../app/ChainDataDisp.cpp" line="17"/>
        <source>Center on ZERO</source>
        <translation>Auf NULL zentrieren</translation>
    </message>
    <message>
        <location filename="../app/ChainDataDisp.cpp" line="18"/>
        <source>Center on point</source>
        <translation>Auf Punkt zentrieren</translation>
    </message>
    <message>
        <location filename="../app/ChainDataDisp.cpp" line="19"/>
        <source>Create local copy</source>
        <translation>Lokale Kopie erstellen</translation>
    </message>
</context>
<context>
    <name>DxfReaderAppWidget</name>
    <message>
        <location filename="../app/DxfReaderAppWidget.cpp" line="48"/>
        <source>Graphic</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <location filename="../app/DxfReaderAppWidget.cpp" line="49"/>
        <source>G code</source>
        <translation>G-Code</translation>
    </message>
</context>
<context>
    <name>GCodeWidget</name>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="65"/>
        <source>Plain</source>
        <translation>Plain</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="65"/>
        <source>MACH3</source>
        <translation>MACH3</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="65"/>
        <source>EMC2</source>
        <translation>EMC2</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="72"/>
        <source>Show line numbers</source>
        <translation>Zeilennummern anzeigen</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="73"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="76"/>
        <source>Code type</source>
        <translation>Code-Typ</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="83"/>
        <source>First variable nr.</source>
        <translation>Erste Variablen-Nr.</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="84"/>
        <source>First macro nr.</source>
        <translation>Erste Makro-Nr.</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="85"/>
        <source>First line nr.</source>
        <translation>Erste Zeilen-Nr.</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="217"/>
        <source>Model not initialised</source>
        <translation>Modell nicht initialisiert</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="221"/>
        <source>No Toolpaths defined</source>
        <translation>Keine Werkzeugpfade definiert</translation>
    </message>
    <message>
        <location filename="../app/GCodeWidget.cpp" line="251"/>
        <source>Save G-Code</source>
        <translation>G-Code speichern</translation>
    </message>
</context>
<context>
    <name>GraphicDisplayControl</name>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="13"/>
        <source>Show All</source>
        <translation>Alles zeigen</translation>
    </message>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="14"/>
        <source>Show selected</source>
        <translation>Auswahl zeigen</translation>
    </message>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="14"/>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="15"/>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="15"/>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="16"/>
        <source>Grid size: unknown</source>
        <translation>Rastergröße: unbekannt</translation>
    </message>
    <message>
        <location filename="../views/GraphicDisplayControl.cpp" line="130"/>
        <source>Grid size: %1</source>
        <translation>Rastergröße: %1</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <location filename="../app/GuardedApplication.cpp" line="18"/>
        <source>An unknown error stopped the program.</source>
        <translation>Ein unbekannter Fehler hat das Programm angehalten.</translation>
    </message>
</context>
<context>
    <name>PathGeneratorParamWidget</name>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="48"/>
        <source>TOOLPATH</source>
        <translation>WERKZEUGPFAD</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="51"/>
        <source>Pocketing mode</source>
        <translation>Taschenfräsen</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="51"/>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="52"/>
        <source>Accept</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="52"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="60"/>
        <source>name prefix</source>
        <translation>Namenspräfix</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="65"/>
        <source>offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="66"/>
        <source>end depth</source>
        <translation>Endtiefe</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="67"/>
        <source>safe depth</source>
        <translation>Sicherheitstiefe</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="71"/>
        <source>Tool</source>
        <translation>Werkzeug</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="72"/>
        <source>Tool feed percent</source>
        <translation>Vorschub in Prozent</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="78"/>
        <source>pocketing offset</source>
        <translation>Taschen-Versatz</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="164"/>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="204"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../app/PathGeneratorParamWidget.cpp" line="165"/>
        <source>There is no tool to generate tool paths with.</source>
        <translation>Es gibt kein Werkzeug, mit dem Werkzeugpfade erzeugt werden können.</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <location filename="../app/AboutWidget.cpp" line="26"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../app/ErrorBox.cpp" line="9"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>ToolConfigWidget</name>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="37"/>
        <source>Create new Tool</source>
        <translation>Neues Werkzeug</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="46"/>
        <source>- Tool specific -</source>
        <translation>- Werkzeugbezogen -</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="47"/>
        <source>Tool Name</source>
        <translation>Werkzeugname</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="48"/>
        <source>max single cut depth</source>
        <translation>max. Schnitttiefe je Durchgang</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="49"/>
        <source>feed rate</source>
        <translation>Vorschub</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="50"/>
        <source>plunge ramp length (per depth unit)</source>
        <translation>Eintauchrampe (je Tiefeneinheit)</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="51"/>
        <source>Spindle speed</source>
        <translation>Spindeldrehzahl</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="52"/>
        <source>display color</source>
        <translation>Anzeigefarbe</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="55"/>
        <source>- Common values -</source>
        <translation>- Gemeinsame Werte -</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="56"/>
        <source>fast move (G00) height</source>
        <translation>Eilganghöhe (G00)</translation>
    </message>
    <message>
        <location filename="../app/ToolConfigWidget.cpp" line="58"/>
        <source>Tool change location</source>
        <translation>Werkzeugwechselposition</translation>
    </message>
</context>
<context>
    <name>ToolPathListWidget</name>
    <message>
        <location filename="../app/ToolPathListWidget.cpp" line="15"/>
        <source>Move UP</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location filename="../app/ToolPathListWidget.cpp" line="16"/>
        <source>Move DOWN</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location filename="../app/ToolPathListWidget.cpp" line="17"/>
        <source>Enable all</source>
        <translation>Alle aktivieren</translation>
    </message>
    <message>
        <location filename="../app/ToolPathListWidget.cpp" line="18"/>
        <source>Disable all</source>
        <translation>Alle deaktivieren</translation>
    </message>
    <message>
        <location filename="../app/ToolPathListWidget.cpp" line="66"/>
        <source>missing tool path</source>
        <translation>fehlender Werkzeugpfad</translation>
    </message>
    <message>
        <location filename="../app/ToolPathListWidget.cpp" line="77"/>
        <source> via %1</source>
        <translation> über %1</translation>
    </message>
</context>
</TS>
