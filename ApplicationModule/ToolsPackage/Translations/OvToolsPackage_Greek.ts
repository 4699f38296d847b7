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
</TS>
