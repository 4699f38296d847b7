<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>OvQFXAAWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Fast Approximate Anti Aliasing</source>
        <translation>Γρήγορη προσεγγιστική εξομάλυνση</translation>
    </message>
    <message>
        <source>SPAN_MAX</source>
        <translation>SPAN_MAX</translation>
    </message>
    <message>
        <source>REDUCE_MUL</source>
        <translation>REDUCE_MUL</translation>
    </message>
    <message>
        <source>SUBPIX_SHIFT</source>
        <translation>SUBPIX_SHIFT</translation>
    </message>
</context>
<context>
    <name>OvQFakeHDREditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Χαρτογράφηση τόνων</translation>
    </message>
    <message>
        <source>Dynamic Tone Mapping</source>
        <translation>Δυναμική χαρτογράφηση τόνων</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Γάμμα</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Έκθεση</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Ισχύς</translation>
    </message>
    <message>
        <source>Stabilization Speed</source>
        <translation>Ταχύτητα σταθεροποίησης</translation>
    </message>
</context>
<context>
    <name>OvQGlowEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Λάμψη</translation>
    </message>
    <message>
        <source>Intensity Thresholds</source>
        <translation>Κατώφλια έντασης</translation>
    </message>
    <message>
        <source>Min Intensity:</source>
        <translation>Ελάχ. ένταση:</translation>
    </message>
    <message>
        <source>Max Intensity:</source>
        <translation>Μέγ. ένταση:</translation>
    </message>
    <message>
        <source>Separate R, G and B</source>
        <translation>Χωριστά R, G και B</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Θάμπωμα</translation>
    </message>
    <message>
        <source>Weak (blur10)</source>
        <translation>Ασθενές (θάμπωμα 10)</translation>
    </message>
    <message>
        <source>Medium (size/2, blur10)</source>
        <translation>Μέτριο (μέγεθος/2, θάμπωμα 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur20)</source>
        <translation>Ισχυρό (μέγεθος/2, θάμπωμα 20)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Πολύ ισχυρό (μέγεθος/4, θάμπωμα 20)</translation>
    </message>
    <message>
        <source>Compositing</source>
        <translation>Σύνθεση</translation>
    </message>
    <message>
        <source>Addition Factor:</source>
        <translation>Συντελεστής πρόσθεσης:</translation>
    </message>
</context>
<context>
    <name>OvQGraphicsEffectEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>FXAA</source>
        <translation>FXAA</translation>
    </message>
    <message>
        <source>Soft Particles</source>
        <translation>Ομαλά σωματίδια</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Χαρτογράφηση τόνων</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Συμπτώματα</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Λάμψη</translation>
    </message>
</context>
<context>
    <name>OvQParticleEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Particle</source>
        <translation>Σωματίδια</translation>
    </message>
    <message>
        <source>Shadowed</source>
        <translation>Με σκιά</translation>
    </message>
    <message>
        <source>Soft Particle</source>
        <translation>Ομαλά σωματίδια</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Μέγεθος εικόνας</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Ομαλότητα</translation>
    </message>
    <message>
        <source>Opacity Factor</source>
        <translation>Συντελεστής αδιαφάνειας</translation>
    </message>
</context>
<context>
    <name>OvQSymptomEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Συμπτώματα</translation>
    </message>
    <message>
        <source>Attenuate Color</source>
        <translation>Εξασθένηση χρώματος</translation>
    </message>
    <message>
        <source>Attenuate Contrast</source>
        <translation>Εξασθένηση αντίθεσης</translation>
    </message>
    <message>
        <source>Target Luminance for Contrast</source>
        <translation>Φωτεινότητα-στόχος της αντίθεσης</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Σταθερή:</translation>
    </message>
    <message>
        <source>Computed From Scene</source>
        <translation>Υπολογισμένη από τη σκηνή</translation>
    </message>
    <message>
        <source>Separate Gaussian Blur</source>
        <translation>Διαχωρίσιμο θάμπωμα Gauss</translation>
    </message>
    <message>
        <source>Medium (blur10)</source>
        <translation>Μέτριο (θάμπωμα 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur10)</source>
        <translation>Ισχυρό (μέγεθος/2, θάμπωμα 10)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Πολύ ισχυρό (μέγεθος/4, θάμπωμα 20)</translation>
    </message>
</context>
<context>
    <name>GraphicsDevice</name>
    <message>
        <source>Graphics Device Editor</source>
        <translation>Επεξεργασία συσκευής γραφικών</translation>
    </message>
    <message>
        <source>WARNING!! Some fields have differents values and can&apos;t be displayed</source>
        <translation>ΠΡΟΣΟΧΗ!! Ορισμένα πεδία έχουν διαφορετικές τιμές και δεν μπορούν να εμφανιστούν</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Συσκευή γραφικών</translation>
    </message>
    <message>
        <source>Global Parameters</source>
        <translation>Γενικές παράμετροι</translation>
    </message>
    <message>
        <source>Initial Video Memory</source>
        <translation>Αρχική μνήμη βίντεο</translation>
    </message>
    <message>
        <source>Line Anti-aliasing</source>
        <translation>Εξομάλυνση γραμμών</translation>
    </message>
    <message>
        <source>Default Value(s)</source>
        <translation>Προεπιλεγμένη(-ες) τιμή(-ές)</translation>
    </message>
    <message>
        <source>Polygon Mode</source>
        <translation>Λειτουργία πολυγώνων</translation>
    </message>
    <message>
        <source>Default Polygon Mode</source>
        <translation>Προεπιλεγμένη λειτουργία πολυγώνων</translation>
    </message>
    <message>
        <source>Point Size</source>
        <translation>Μέγεθος σημείου</translation>
    </message>
    <message>
        <source>Shader Quality</source>
        <translation>Ποιότητα σκίασης</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Σταθερή</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Χαμηλή</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Υψηλή</translation>
    </message>
    <message>
        <source>Full Screen Anti Aliasing</source>
        <translation>Εξομάλυνση πλήρους οθόνης</translation>
    </message>
    <message>
        <source>Vertical Sync</source>
        <translation>Κατακόρυφος συγχρονισμός</translation>
    </message>
</context>
<context>
    <name>GraphicsDeviceBoardEditor</name>
    <message>
        <source>Graphics Device Board</source>
        <translation>Κάρτα γραφικών</translation>
    </message>
    <message>
        <source>Graphics Device Board Name</source>
        <translation>Όνομα κάρτας γραφικών</translation>
    </message>
    <message>
        <source>Capabilities</source>
        <translation>Δυνατότητες</translation>
    </message>
    <message>
        <source>Nb Clip Planes :</source>
        <translation>Αρ. επιπέδων αποκοπής :</translation>
    </message>
    <message>
        <source>Nb Light Units :</source>
        <translation>Αρ. μονάδων φωτός :</translation>
    </message>
    <message>
        <source>Nb Texture Units :</source>
        <translation>Αρ. μονάδων υφής :</translation>
    </message>
    <message>
        <source>Maximum Texture Width :</source>
        <translation>Μέγιστο πλάτος υφής :</translation>
    </message>
    <message>
        <source>Maximum Texture Height :</source>
        <translation>Μέγιστο ύψος υφής :</translation>
    </message>
    <message>
        <source>Maximum Texture Depth :</source>
        <translation>Μέγιστο βάθος υφής :</translation>
    </message>
    <message>
        <source>Maximum Anisotropy Degree :</source>
        <translation>Μέγιστος βαθμός ανισοτροπίας :</translation>
    </message>
    <message>
        <source>Vertex Program Profile :</source>
        <translation>Προφίλ προγραμμάτων κορυφών :</translation>
    </message>
    <message>
        <source>Fragment Program Profile :</source>
        <translation>Προφίλ προγραμμάτων θραυσμάτων :</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Μη έγκυρο</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture</source>
        <translation>Υφή μη δύναμης του δύο</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture [Limited]</source>
        <translation>Υφή μη δύναμης του δύο [περιορισμένη]</translation>
    </message>
    <message>
        <source>Depth Texture</source>
        <translation>Υφή βάθους</translation>
    </message>
    <message>
        <source>Texture Mirror Once</source>
        <translation>Υφή μονού κατοπτρισμού</translation>
    </message>
    <message>
        <source>S3TC Compression</source>
        <translation>Συμπίεση S3TC</translation>
    </message>
    <message>
        <source>Vertex buffer object</source>
        <translation>Αντικείμενο ενδιάμεσης μνήμης κορυφών</translation>
    </message>
    <message>
        <source>Point Sprite</source>
        <translation>Σημειακά sprite</translation>
    </message>
    <message>
        <source>Frame buffer object supported</source>
        <translation>Υποστηρίζεται αντικείμενο ενδιάμεσης μνήμης καρέ</translation>
    </message>
</context>
<context>
    <name>QGraphicsPipeEditor</name>
    <message>
        <source>Graphics Pipe (Scene View)</source>
        <translation>Διοχέτευση γραφικών (προβολή σκηνής)</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Συσκευή γραφικών</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Ρυθμός καρέ</translation>
    </message>
    <message>
        <source>F/s</source>
        <translation>καρέ/δ</translation>
    </message>
    <message>
        <source>Number Triangles</source>
        <translation>Αριθμός τριγώνων</translation>
    </message>
    <message>
        <source>Tri</source>
        <translation>Τριγ</translation>
    </message>
    <message>
        <source>Triangle Flow</source>
        <translation>Ροή τριγώνων</translation>
    </message>
    <message>
        <source>kTri/s</source>
        <translation>kΤριγ/δ</translation>
    </message>
    <message>
        <source>Texture Bound</source>
        <translation>Δεσμευμένη υφή</translation>
    </message>
    <message>
        <source>ko</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Texture Bound Flow</source>
        <translation>Ροή δεσμευμένης υφής</translation>
    </message>
    <message>
        <source>Mo/s</source>
        <translation>MB/s</translation>
    </message>
    <message>
        <source>Total Texture Used</source>
        <translation>Συνολική υφή σε χρήση</translation>
    </message>
    <message>
        <source>Primitive Bound</source>
        <translation>Δεσμευμένα θεμελιώδη</translation>
    </message>
    <message>
        <source>Primitive Bound Flow</source>
        <translation>Ροή δεσμευμένων θεμελιωδών</translation>
    </message>
    <message>
        <source>Total Primitive Used</source>
        <translation>Συνολικά θεμελιώδη σε χρήση</translation>
    </message>
    <message>
        <source>Painter</source>
        <translation>Σχεδιαστής</translation>
    </message>
    <message>
        <source>Number Commands</source>
        <translation>Αριθμός εντολών</translation>
    </message>
    <message>
        <source>Com</source>
        <translation>Εντ</translation>
    </message>
    <message>
        <source>Command Flow</source>
        <translation>Ροή εντολών</translation>
    </message>
    <message>
        <source>Com/s</source>
        <translation>Εντ/δ</translation>
    </message>
    <message>
        <source>Display Unit</source>
        <translation>Εμφανιζόμενη μονάδα</translation>
    </message>
    <message>
        <source>Default Unit</source>
        <translation>Προεπιλεγμένη μονάδα</translation>
    </message>
    <message>
        <source>Default Translucent Unit</source>
        <translation>Προεπιλεγμένη ημιδιαφανής μονάδα</translation>
    </message>
    <message>
        <source>Default Opaque Unit</source>
        <translation>Προεπιλεγμένη αδιαφανής μονάδα</translation>
    </message>
    <message>
        <source>Update All Graphics Pipe</source>
        <translation>Ενημέρωση όλων των διοχετεύσεων γραφικών</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Περιοριστής</translation>
    </message>
    <message>
        <source>FrontToBack sorted</source>
        <translation>Ταξινόμηση από μπροστά προς τα πίσω</translation>
    </message>
    <message>
        <source>Number of commands</source>
        <translation>Αριθμός εντολών</translation>
    </message>
    <message>
        <source>Number of triangles</source>
        <translation>Αριθμός τριγώνων</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>All</source>
        <translation>Όλες</translation>
    </message>
</context>
<context>
    <name>PerfCounterEditor</name>
    <message>
        <source>Performances Counters Editor</source>
        <translation>Επεξεργαστής μετρητών επιδόσεων</translation>
    </message>
    <message>
        <source>START</source>
        <translation>ΕΝΑΡΞΗ</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>ΔΙΑΚΟΠΗ</translation>
    </message>
    <message>
        <source>remet à zéro les valeurs</source>
        <translation>μηδενίζει τις τιμές</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Μηδενισμός</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Refresh Fréquency (ms)</source>
        <translation>Συχνότητα ανανέωσης (ms)</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Εμφάνιση:</translation>
    </message>
    <message>
        <source>local %</source>
        <translation>τοπικό %</translation>
    </message>
    <message>
        <source>global %</source>
        <translation>συνολικό %</translation>
    </message>
    <message>
        <source>values</source>
        <translation>τιμές</translation>
    </message>
    <message>
        <source>Sorting</source>
        <translation>Ταξινόμηση</translation>
    </message>
    <message>
        <source>efface l'arbre</source>
        <translation>καθαρίζει το δέντρο</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Καθαρισμός</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Sauvegarde les performances au format XML</source>
        <translation>Αποθηκεύει τις επιδόσεις σε μορφή XML</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Αποθήκευση...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Κλείσιμο</translation>
    </message>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Αποθήκευση του αρχείου των μετρητών επιδόσεων</translation>
    </message>
    <message>
        <source>Save Performances counters</source>
        <translation>Αποθήκευση των μετρητών επιδόσεων</translation>
    </message>
    <message>
        <source>Xml file (*.xml)</source>
        <translation>Αρχείο XML (*.xml)</translation>
    </message>
    <message>
        <source>The performance report cannot be written to %1.</source>
        <translation>Η αναφορά επιδόσεων δεν μπορεί να γραφτεί στο %1.</translation>
    </message>
</context>
<context>
    <name>PerfCountersTreeWidget</name>
    <message>
        <source>Perfs counters treeview</source>
        <translation>Δέντρο μετρητών επιδόσεων</translation>
    </message>
    <message>
        <source>Perf Counters</source>
        <translation>Μετρητές</translation>
    </message>
    <message>
        <source>Called</source>
        <translation>Κλήσεις</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Τελευταίο</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Σύνολο</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Μέσος όρος</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Μέγιστο</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Σχόλιο</translation>
    </message>
</context>
<context>
    <name>SavePerfDialog</name>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Αποθήκευση του αρχείου των μετρητών επιδόσεων</translation>
    </message>
    <message>
        <source>Session Name :</source>
        <translation>Όνομα συνεδρίας:</translation>
    </message>
    <message>
        <source>File Name :</source>
        <translation>Όνομα αρχείου:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>OvQLuaDebuggerEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Συνέχεια</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Βήμα</translation>
    </message>
</context>
</TS>
